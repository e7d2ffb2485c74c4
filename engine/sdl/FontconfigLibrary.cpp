#include "engine/sdl/FontconfigLibrary.h"

#include "engine/sdl/RuntimeLibrary.h"

namespace engine::sdl {

const FontconfigLibrary* FontconfigLibrary::Get(std::string* err) {
#ifdef __EMSCRIPTEN__
    // A page opens no library at run time: the faces are the files packed at Debian's paths.
    if (err) *err = "a web page has no fontconfig";
    return nullptr;
#endif
    return OpenRuntimeLibrary<FontconfigLibrary>(
        kSoname, err, [](void* handle, FontconfigLibrary& lib, std::string* missing) {
            return ResolveFunction(handle, "FcInitLoadConfigAndFonts", &lib.InitLoadConfigAndFonts,
                                   missing) &&
                   ResolveFunction(handle, "FcConfigDestroy", &lib.ConfigDestroy, missing) &&
                   ResolveFunction(handle, "FcConfigSubstitute", &lib.ConfigSubstitute, missing) &&
                   ResolveFunction(handle, "FcDefaultSubstitute", &lib.DefaultSubstitute, missing) &&
                   ResolveFunction(handle, "FcPatternCreate", &lib.PatternCreate, missing) &&
                   ResolveFunction(handle, "FcPatternDestroy", &lib.PatternDestroy, missing) &&
                   ResolveFunction(handle, "FcPatternAddString", &lib.PatternAddString, missing) &&
                   ResolveFunction(handle, "FcPatternAddInteger", &lib.PatternAddInteger, missing) &&
                   ResolveFunction(handle, "FcPatternAddLangSet", &lib.PatternAddLangSet, missing) &&
                   ResolveFunction(handle, "FcPatternGetString", &lib.PatternGetString, missing) &&
                   ResolveFunction(handle, "FcPatternGetInteger", &lib.PatternGetInteger, missing) &&
                   ResolveFunction(handle, "FcPatternGetCharSet", &lib.PatternGetCharSet, missing) &&
                   ResolveFunction(handle, "FcLangSetCreate", &lib.LangSetCreate, missing) &&
                   ResolveFunction(handle, "FcLangSetAdd", &lib.LangSetAdd, missing) &&
                   ResolveFunction(handle, "FcLangSetDestroy", &lib.LangSetDestroy, missing) &&
                   ResolveFunction(handle, "FcFontSort", &lib.FontSort, missing) &&
                   ResolveFunction(handle, "FcFontSetDestroy", &lib.FontSetDestroy, missing) &&
                   ResolveFunction(handle, "FcCharSetHasChar", &lib.CharSetHasChar, missing);
        });
}

}  // namespace engine::sdl
