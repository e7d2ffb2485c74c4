// The faces the font lookup chose, kept in the cache folder for the next start: asking fontconfig
// (its configuration and caches read, the faces sorted) takes some milliseconds of each start,
// and the answer changes only when fonts or the configuration do. The kept answer is taken while
// its key is the same: the texts' characters, the fontconfig variables, the times of the font and
// fontconfig folders (a font installed, fc-cache run) and of every file chosen.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdl/FontLocator.h"

namespace engine::sdl {

struct KeptFontChoice {
    std::vector<FontFiles> chain;
    std::vector<std::string> warnings;  // said again at each start it is taken

    // What the answer depends on, besides the chosen files (checked when read).
    static std::string Key(const std::vector<FontNeed>& needs);
    // The kept answer when the file holds one for this key whose files are unchanged.
    static std::optional<KeptFontChoice> Read(const std::filesystem::path& file, const std::string& key);
    bool Write(const std::filesystem::path& file, const std::string& key) const;
    // The lookup's answer: read back when kept, else looked for (fresh, for the caller to keep
    // once the start has gone well). The warnings are logged either way; err as FontLocator says.
    struct Found;
    static Found Find(const std::vector<FontNeed>& needs, const std::filesystem::path& file);
};

struct KeptFontChoice::Found {
    KeptFontChoice choice;
    std::string key;
    bool fresh = false;  // looked for now: worth keeping
    std::string error;   // when the chain is empty
};

}  // namespace engine::sdl
