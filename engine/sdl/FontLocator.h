// Finds the font files of the text fallback chain: the Latin/Cyrillic face first, then the CJK one.
#pragma once
#include <string>
#include <vector>

namespace engine::sdl {

struct FontFiles {
    std::string regular;  // a face of the chain
    std::string bold;     // its bold face, or empty (bold is then synthesised)
};

class FontLocator {
  public:
    // The chain in fallback order. Empty when no font is found (err says which were looked for).
    static std::vector<FontFiles> FindChain(std::string* err = nullptr);
    // The first existing path of the candidates, else what fontconfig matches for the family.
    static std::string Find(const std::vector<std::string>& candidates, const std::string& family);
};

}  // namespace engine::sdl
