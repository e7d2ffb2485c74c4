#include "engine/sdl/FontLibrary.h"

#include "engine/sdl/RuntimeLibrary.h"

namespace engine::sdl {
void FontLibrary::StartLoading() { RuntimeLibraryLoad<FontLibrary>::Start(); }

const FontLibrary* FontLibrary::Get(std::string* err) { return RuntimeLibraryLoad<FontLibrary>::Get(err); }

const FontLibrary* FontLibrary::Open(const std::string& soname, std::string* err) {
#ifdef __EMSCRIPTEN__
    // A page loads no library at run time: SDL_ttf is linked in.
    (void)soname;
    (void)err;
    static const FontLibrary linked = [] {
        FontLibrary lib;
        lib.Init = &TTF_Init;
        lib.Quit = &TTF_Quit;
        lib.OpenFont = &TTF_OpenFont;
        lib.OpenFontIndex = &TTF_OpenFontIndex;
        lib.CloseFont = &TTF_CloseFont;
        lib.FontAscent = &TTF_FontAscent;
        lib.FontDescent = &TTF_FontDescent;
        lib.GlyphIsProvided32 = &TTF_GlyphIsProvided32;
        lib.SizeUTF8 = &TTF_SizeUTF8;
        lib.SetFontSize = &TTF_SetFontSize;
        lib.RenderUTF8_Blended = &TTF_RenderUTF8_Blended;
        return lib;
    }();
    return &linked;
#endif
    return OpenRuntimeLibrary<FontLibrary>(
        soname, err, [](void* handle, FontLibrary& lib, std::string* missing) {
            return ResolveFunction(handle, "TTF_Init", &lib.Init, missing) &&
                   ResolveFunction(handle, "TTF_Quit", &lib.Quit, missing) &&
                   ResolveFunction(handle, "TTF_OpenFont", &lib.OpenFont, missing) &&
                   ResolveFunction(handle, "TTF_OpenFontIndex", &lib.OpenFontIndex, missing) &&
                   ResolveFunction(handle, "TTF_CloseFont", &lib.CloseFont, missing) &&
                   ResolveFunction(handle, "TTF_FontAscent", &lib.FontAscent, missing) &&
                   ResolveFunction(handle, "TTF_FontDescent", &lib.FontDescent, missing) &&
                   ResolveFunction(handle, "TTF_GlyphIsProvided32", &lib.GlyphIsProvided32, missing) &&
                   ResolveFunction(handle, "TTF_SizeUTF8", &lib.SizeUTF8, missing) &&
                   ResolveFunction(handle, "TTF_SetFontSize", &lib.SetFontSize, missing) &&
                   ResolveFunction(handle, "TTF_RenderUTF8_Blended", &lib.RenderUTF8_Blended, missing);
        });
}

}  // namespace engine::sdl
