#include "screens/KeyBoardListener.h"

#include "engine/Runtime.h"

void KeyBoardListener::OnFrame() {
    if (!engine::rt().input().backKeyDown()) return;
    if (!onPopupBackKey.empty())
        onPopupBackKey();
    else if (!onBackKeyEvent.empty())
        onBackKeyEvent();
}
