// SDL_ttf opened at run time instead of linked, by the fonts' thread (FontWarmup) started first
// thing: with FreeType, HarfBuzz and GLib it is some 2.3 ms of loading before main that the store
// and the window do not wait for. Only the functions the game calls are resolved.
#pragma once
#include <SDL_ttf.h>

#include <string>

namespace engine::sdl {

class FontLibrary {
  public:
    // The name the linker would have recorded for SDL_ttf 2.
    static constexpr const char* kSoname = "libSDL2_ttf-2.0.so.0";
    // Starts loading the library under kSoname on a thread of its own; Get waits for it.
    static void StartLoading();
    // The library under kSoname, loaded once per process and kept (it stays mapped until the
    // process ends, as a linked one would); nullptr, with the reason in err, when it cannot be.
    // Waits for a load started ahead, or loads it here. Any thread.
    static const FontLibrary* Get(std::string* err = nullptr);
    // The library under another name, for tests of a machine without it; loaded at once.
    static const FontLibrary* Open(const std::string& soname, std::string* err = nullptr);

    decltype(&TTF_Init) Init = nullptr;
    decltype(&TTF_Quit) Quit = nullptr;
    decltype(&TTF_OpenFont) OpenFont = nullptr;
    decltype(&TTF_OpenFontIndex) OpenFontIndex = nullptr;  // a face of a collection file
    decltype(&TTF_CloseFont) CloseFont = nullptr;
    decltype(&TTF_FontAscent) FontAscent = nullptr;
    decltype(&TTF_FontDescent) FontDescent = nullptr;
    decltype(&TTF_GlyphIsProvided32) GlyphIsProvided32 = nullptr;
    decltype(&TTF_SizeUTF8) SizeUTF8 = nullptr;
    decltype(&TTF_SetFontSize) SetFontSize = nullptr;
    decltype(&TTF_RenderUTF8_Blended) RenderUTF8_Blended = nullptr;
};

}  // namespace engine::sdl
