#include "screens/KeyBoardListener.h"

#include "engine/Runtime.h"

void KeyBoardListener::OnFrame() {
    if (engine::rt().input().backKeyDown() && !onBackKeyEvent.empty()) onBackKeyEvent();
}
