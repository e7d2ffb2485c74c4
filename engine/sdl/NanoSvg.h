// SVG text drawn to pixels by nanosvg (third_party/nanosvg), built as SDL2_image builds it for its
// SVG loader, so pictures come out with the pixels they had when SDL2_image drew them. No other
// library is loaded for it.
#pragma once
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace engine::sdl {

class NanoSvg {
  public:
    // The drawing's version, for pixels kept between runs; one more when a change here draws other
    // pixels. Small, so never an SDL2_image release's (major << 16 | minor << 8 | patch), under
    // which pixels were kept before: a dashed outline's last dash is drawn otherwise now.
    static constexpr uint32_t kVersion = 1;
    // The picture scaled to fit w x h keeping its shape (the smaller of w / width and h / height;
    // one of them 0: the other alone; both 0: its own size), as a new RGBA32 surface of the scaled
    // size rounded up. Lengths are read as pixels at 96 per inch. nullptr, with SDL's error set,
    // when the text is not a picture with a size. The text is the parser's to change.
    static SDL_Surface* Rasterise(std::string text, int w, int h);
};

}  // namespace engine::sdl
