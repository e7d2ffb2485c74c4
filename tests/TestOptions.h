// Runtime options for the game's tests: the game's resources from the source tree.
#pragma once
#include "engine/core/Runtime.h"

inline engine::RuntimeOptions TestOptions() {
    engine::RuntimeOptions o;
    o.resourceRoot = KOLVINA_RESOURCE_DIR;
    return o;
}
