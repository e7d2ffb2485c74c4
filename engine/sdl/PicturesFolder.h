// The user's pictures folder on a desktop: $XDG_PICTURES_DIR, else the one the user's
// user-dirs.dirs names, else ~/Pictures when it exists; empty when none of them is there.
#pragma once
#include <filesystem>

namespace engine::sdl {

class PicturesFolder {
  public:
    static std::filesystem::path Find();
};

}  // namespace engine::sdl
