#include "engine/sdl/PicturesFolder.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/base/Environment.h"

namespace engine::sdl {
namespace fs = std::filesystem;

namespace {
// A path without the separators at its end: "/home/ann/" and "/home/ann" are one folder.
std::string Trimmed(const std::string& path) {
    std::string p = fs::path(path).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// XDG_PICTURES_DIR="$HOME/Bilder" in user-dirs.dirs, with $HOME put in.
fs::path FromUserDirs(const std::string& home) {
    std::string config = EnvironmentValue("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (config.empty()) return {};
    std::ifstream in(fs::path(config) / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        // A relative path or one that is the home folder itself names no pictures folder.
        if (v.empty() || v.front() != '/' || Trimmed(v) == Trimmed(home)) return {};
        return v;
    }
    return {};
}
}  // namespace

fs::path PicturesFolder::Find() {
    if (std::string env = EnvironmentValue("XDG_PICTURES_DIR"); !env.empty() && env.front() == '/')
        return env;
    const std::string home = EnvironmentValue("HOME");
    if (fs::path dir = FromUserDirs(home); !dir.empty()) return dir;
    std::error_code ec;
    if (!home.empty() && fs::is_directory(fs::path(home) / "Pictures", ec))
        return fs::path(home) / "Pictures";
    return {};
}

}  // namespace engine::sdl
