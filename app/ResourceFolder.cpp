/*
 * Settles on one folder for the game to read its resources from. Find accepts a named folder as
 * soon as it is a directory, and otherwise takes the first candidate that passes Holds. An empty
 * path stands for failure, and only then is the error text written.
 */
#include "app/ResourceFolder.h"

#include <SDL.h>

namespace fs = std::filesystem;

fs::path ResourceFolder::ProgramFolder() {
    fs::path folder;
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        SDL_free(base);
    }
    return folder;
}

std::vector<fs::path> ResourceFolder::Candidates(const fs::path& programFolder) {
    if (programFolder.empty()) return {};
    // The ".." is folded by text alone, without touching the disk: /usr/bin with ../share/kolvina
    // becomes /usr/share/kolvina.
    return {programFolder / "resources", (programFolder / KOLVINA_RESOURCES_FROM_PROGRAM).lexically_normal()};
}

bool ResourceFolder::Holds(const fs::path& folder) {
    // With an error code the check does not throw; a folder that cannot be examined counts as not
    // holding the resources.
    std::error_code ec;
    return fs::is_regular_file(folder / "settings.json", ec);
}

fs::path ResourceFolder::Find(const std::string& given, const fs::path& programFolder, std::string* error) {
    std::error_code ec;
    if (!given.empty()) {
        // Named by the player: used as it is; what is missing in it is reported when it is read.
        if (fs::is_directory(given, ec)) return fs::path(given);
        *error = "no resources folder at " + given;
        return {};
    }
    const auto candidates = Candidates(programFolder);
    for (const auto& folder : candidates)
        if (Holds(folder)) return folder;
    std::string looked;
    for (const auto& folder : candidates) looked += (looked.empty() ? "" : ", ") + folder.string();
    *error = "no resources folder found (looked in " + (looked.empty() ? "no folder" : looked) +
             "); name it with --resources DIR";
    return {};
}
