#include "screens/KeyBoardListener.h"

#include "engine/core/Runtime.h"
#include "engine/core/Tree.h"
#include "services/ads/AdPlaceholder.h"

void KeyBoardListener::OnFrame() {
    if (!engine::rt().input().backKeyDown()) return;
    // A full-screen ad owns the screen while it plays: the key must not pause or leave what is
    // behind it.
    if (engine::rt().tree().FindObjectOfType<ads::AdPlaceholder>()) return;
    // Popups over popups (the controls sheet over the comfort page): the top one closes first.
    if (!onPopupBackKey.empty())
        onPopupBackKey.CallLast();
    else if (!onBackKeyEvent.empty())
        onBackKeyEvent();
}
