// The program's identity; its resources are found at run time (app/ResourceFolder.h).
#pragma once
#include "engine/sdl/AppInfo.h"

inline engine::sdl::AppInfo KolvinaInfo() {
    engine::sdl::AppInfo info;
    info.name = "kolvina";
    info.title = "Kolvina";
    info.applicationId = KOLVINA_APP_ID;
    info.version = KOLVINA_VERSION;
#ifdef KOLVINA_RESOURCE_DIR
    // Tests and benchmarks run the game on the source tree's resources; the program itself has no
    // path of the build machine in it.
    info.resourceRoot = KOLVINA_RESOURCE_DIR;
#endif
    return info;
}
