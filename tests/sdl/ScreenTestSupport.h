// Shared pieces of the SDL tests that drive the game's screens.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace sdltest {

// The panel (or any component) is there and shown.
inline bool Shown(const engine::Component* c) { return c && c->node().activeInHierarchy(); }

}  // namespace sdltest
