// The page's side of the game's C calls (web/WebPage.cpp); the page script (shell.html) answers.
mergeInto(LibraryManager.library, {
  KolvinaPageStarted: function () {
    if (Module['kolvinaStarted']) Module['kolvinaStarted']();
  },
  KolvinaPageStopped: function (status) {
    if (Module['kolvinaStopped']) Module['kolvinaStopped'](status);
  },
  KolvinaSaveNow: function () {
    if (Module['kolvinaSave']) Module['kolvinaSave']();
  },
});
