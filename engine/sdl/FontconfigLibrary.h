// fontconfig opened at run time instead of linked, by the fonts' thread: the lookup of the text
// faces runs there while the window opens, and the program's start does not wait for the library
// and the ones it pulls in. Only the functions the lookup calls are resolved.
#pragma once
#include <fontconfig/fontconfig.h>

#include <string>

namespace engine::sdl {

class FontconfigLibrary {
  public:
    static constexpr const char* kSoname = "libfontconfig.so.1";
    // The library under kSoname, loaded once per process and kept; nullptr, with the reason in
    // err, when it cannot be. Any thread.
    static const FontconfigLibrary* Get(std::string* err = nullptr);

    decltype(&FcInitLoadConfigAndFonts) InitLoadConfigAndFonts = nullptr;
    decltype(&FcConfigDestroy) ConfigDestroy = nullptr;
    decltype(&FcConfigSubstitute) ConfigSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) DefaultSubstitute = nullptr;
    decltype(&FcPatternCreate) PatternCreate = nullptr;
    decltype(&FcPatternDestroy) PatternDestroy = nullptr;
    decltype(&FcPatternAddString) PatternAddString = nullptr;
    decltype(&FcPatternAddInteger) PatternAddInteger = nullptr;
    decltype(&FcPatternAddLangSet) PatternAddLangSet = nullptr;
    decltype(&FcPatternGetString) PatternGetString = nullptr;
    decltype(&FcPatternGetInteger) PatternGetInteger = nullptr;
    decltype(&FcPatternGetCharSet) PatternGetCharSet = nullptr;
    decltype(&FcLangSetCreate) LangSetCreate = nullptr;
    decltype(&FcLangSetAdd) LangSetAdd = nullptr;
    decltype(&FcLangSetDestroy) LangSetDestroy = nullptr;
    decltype(&FcFontSort) FontSort = nullptr;
    decltype(&FcFontSetDestroy) FontSetDestroy = nullptr;
    decltype(&FcCharSetHasChar) CharSetHasChar = nullptr;
};

}  // namespace engine::sdl
