// The page's side of the game's C calls (web/WebPage.cpp); the page script (shell.html) answers.
mergeInto(LibraryManager.library, {
  KolvinaPageStarted: function () {
    if (Module['kolvinaStarted']) Module['kolvinaStarted']();
  },
  KolvinaPageStopped: function (status) {
    if (Module['kolvinaStopped']) Module['kolvinaStopped'](status);
  },
  KolvinaDownload: function (path, name) {
    path = UTF8ToString(path);
    name = UTF8ToString(name);
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      console.warn('kolvina: the picture to share is missing: ' + path);
      return;
    }
    var url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    if (Module['kolvinaShared']) Module['kolvinaShared'](name, bytes.length);
  },
  KolvinaSaveNow: function () {
    if (Module['kolvinaSave']) Module['kolvinaSave']();
  },
});
