#include "engine/sdl/ImageLibrary.h"

#include "engine/sdl/RuntimeLibrary.h"

namespace engine::sdl {
void ImageLibrary::StartLoading() { RuntimeLibraryLoad<ImageLibrary>::Start(); }

// The shared result is kept even when it is a failure, so later calls report the same error
// without trying again.
const ImageLibrary* ImageLibrary::Get(std::string* err) { return RuntimeLibraryLoad<ImageLibrary>::Get(err); }

const ImageLibrary* ImageLibrary::Open(const std::string& soname, std::string* err) {
#ifdef __EMSCRIPTEN__
    // A page loads no library at run time: SDL_image is linked in.
    (void)soname;
    (void)err;
    static const ImageLibrary linked = [] {
        ImageLibrary lib;
        lib.Init = &IMG_Init;
        lib.Quit = &IMG_Quit;
        lib.Load = &IMG_Load;
        lib.Load_RW = &IMG_Load_RW;
        lib.LoadSizedSVG_RW = &IMG_LoadSizedSVG_RW;
        lib.SavePNG = &IMG_SavePNG;
        return lib;
    }();
    return &linked;
#endif
    return OpenRuntimeLibrary<ImageLibrary>(
        soname, err, [](void* handle, ImageLibrary& lib, std::string* missing) {
            return ResolveFunction(handle, "IMG_Init", &lib.Init, missing) &&
                   ResolveFunction(handle, "IMG_Quit", &lib.Quit, missing) &&
                   ResolveFunction(handle, "IMG_Load", &lib.Load, missing) &&
                   ResolveFunction(handle, "IMG_Load_RW", &lib.Load_RW, missing) &&
#if SDL_IMAGE_MAJOR_VERSION > 2 || (SDL_IMAGE_MAJOR_VERSION == 2 && SDL_IMAGE_MINOR_VERSION >= 6)
                   ResolveFunction(handle, "IMG_LoadSizedSVG_RW", &lib.LoadSizedSVG_RW, missing) &&
#endif
                   ResolveFunction(handle, "IMG_SavePNG", &lib.SavePNG, missing);
        });
}

}  // namespace engine::sdl
