// Finds the faces of the text fallback chain through fontconfig: for each language the texts come
// in, a face that has every character its texts need, unless a face already chosen has them. The
// shipped choice (DejaVu Sans for Latin and Cyrillic, WenQuanYi Micro Hei for Chinese, Japanese
// and Korean) is preferred wherever it is installed; any other installed face stands in for it.
// Each face gets its bold weight where one is installed: of its own family first, else of another
// family that has the same characters.
#pragma once
#include <string>
#include <vector>

namespace engine::sdl {

struct FontFiles {
    std::string regular;  // a face of the chain
    // Its bold face, or empty: bold is then the regular weight, a little larger.
    std::string bold;
    int regularIndex = 0, boldIndex = 0;  // the face in a collection file (.ttc)
    bool operator==(const FontFiles&) const = default;
};

// The characters the texts of one language need.
struct FontNeed {
    std::string language;  // for fontconfig: "en", "ja", "zh-cn", ...
    std::string name;      // for people: "Japanese"
    std::string text;      // UTF-8: every text of the language, or a sample of its characters
};

class FontLocator {
  public:
    // The chain in fallback order. For each need that no face of the chain covers, one warning
    // names the language and how many of its characters will show as boxes. Empty when no face
    // at all is found (err says what to install). Without the fontconfig library the shipped
    // faces are looked for where Debian puts them.
    static std::vector<FontFiles> FindChain(const std::vector<FontNeed>& needs, std::string* err = nullptr);
    // The same, with the warnings handed back instead of logged.
    static std::vector<FontFiles> FindChain(const std::vector<FontNeed>& needs, std::string* err,
                                            std::vector<std::string>* warnings);
    // The chain for SampleNeeds().
    static std::vector<FontFiles> FindChain(std::string* err = nullptr);
    // A few characters of each script the game's languages use.
    static const std::vector<FontNeed>& SampleNeeds();
    // The shipped faces at Debian's paths, where installed (the chain without fontconfig).
    static std::vector<FontFiles> ShippedChain();
};

}  // namespace engine::sdl
