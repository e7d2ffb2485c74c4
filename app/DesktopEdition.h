// What makes the runtime the desktop edition, before the scene is built: the desktop's platform
// side behind the bridges (in the user's language) and the ad network the command line names
// (else the settings file's).
#pragma once
#include <string>

#include "engine/core/Runtime.h"
#include "engine/sdl/AppOptions.h"

class DesktopEdition {
  public:
    static void Prepare(engine::Runtime& rt, const engine::sdl::AppOptions& options,
                        const std::string& locale);
};
