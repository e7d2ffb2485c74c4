// What the program tells the backend about itself: names, version and where its resources are.
#pragma once
#include <filesystem>
#include <string>

namespace engine::sdl {

struct AppInfo {
    std::string name;           // program and data folder name ("game" in "game --help")
    std::string title;          // the window's title
    std::string applicationId;  // reverse-DNS id
    std::string version;
    // Used when there is no resources/ folder beside the program.
    std::filesystem::path resourceRoot;
};

}  // namespace engine::sdl
