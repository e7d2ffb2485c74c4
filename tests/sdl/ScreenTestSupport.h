// Shared pieces of the SDL tests that drive the game's screens.
#pragma once
#include "screens/BasePanel.h"

namespace sdltest {

// The panel is there and shown.
inline bool Shown(BasePanel* p) { return p && p->node().activeInHierarchy(); }

}  // namespace sdltest
