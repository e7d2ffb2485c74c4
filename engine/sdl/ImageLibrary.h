// SDL_image opened at run time instead of linked: with the decoders it pulls in (PNG, JPEG, TIFF,
// WebP and their compressors) it is some 2.5 ms of loading before main. The first frame's
// pictures come from the pixels kept for it, so the app starts the load on a thread after the
// first frame; a picture needed before that loads it itself (Get). Only the functions the game
// calls are resolved.
#pragma once
#include <SDL_image.h>

#include <string>

namespace engine::sdl {

class ImageLibrary {
  public:
    // The name the linker would have recorded for SDL_image 2.
    static constexpr const char* kSoname = "libSDL2_image-2.0.so.0";
    // Starts loading the library under kSoname on a thread of its own; Get waits for it.
    static void StartLoading();
    // The library under kSoname, loaded once per process and kept (it stays mapped until the
    // process ends, as a linked one would); nullptr, with the reason in err, when it cannot be.
    // Waits for a load started ahead, or loads it here. Any thread.
    static const ImageLibrary* Get(std::string* err = nullptr);
    // The library under another name, for tests of a machine without it; loaded at once.
    static const ImageLibrary* Open(const std::string& soname, std::string* err = nullptr);

    decltype(&IMG_Init) Init = nullptr;
    decltype(&IMG_Quit) Quit = nullptr;
    decltype(&IMG_Load) Load = nullptr;
    decltype(&IMG_Load_RW) Load_RW = nullptr;
#if SDL_IMAGE_MAJOR_VERSION > 2 || (SDL_IMAGE_MAJOR_VERSION == 2 && SDL_IMAGE_MINOR_VERSION >= 6)
    decltype(&IMG_LoadSizedSVG_RW) LoadSizedSVG_RW = nullptr;
#endif
    decltype(&IMG_SavePNG) SavePNG = nullptr;
};

}  // namespace engine::sdl
