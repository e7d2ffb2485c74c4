// The program's identity and the folder of its resources in the build tree.
#pragma once
#include "engine/sdl/AppInfo.h"

inline engine::sdl::AppInfo KolvinaInfo() {
    engine::sdl::AppInfo info;
    info.name = "kolvina";
    info.title = "Kolvina";
    info.applicationId = "com.kolvina.game";
    info.version = KOLVINA_VERSION;
    info.resourceRoot = KOLVINA_RESOURCE_DIR;
    return info;
}
