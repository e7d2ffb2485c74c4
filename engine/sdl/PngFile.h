// PNG files read and written with libpng, which the fonts' library already has in the process:
// screenshots, the share picture and the icon theme's sizes are written with it, bitmap sprites
// and tests' pictures are read with it.
#pragma once
#include <filesystem>

struct SDL_Surface;

namespace engine::sdl {

class PngFile {
  public:
    // The file's pixels as a new surface: RGB24 for a picture without transparency, RGBA32 for one
    // with it (grey, palette and 16-bit pictures become these too). nullptr, with SDL's error set,
    // when the file cannot be read or is not a PNG.
    static SDL_Surface* Load(const std::filesystem::path& file);
    // The surface's pixels written as an RGB PNG when it has no alpha, RGBA when it has; the
    // file is replaced. False, with SDL's error set and no file left behind, when it cannot be.
    static bool Save(SDL_Surface* surface, const std::filesystem::path& file);
};

}  // namespace engine::sdl
