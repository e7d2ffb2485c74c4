// SVG pictures drawn to pixels by nanosvg (NanoSvg). It draws a file whole, on one thread,
// in time that grows with the picture's area: a full-window backdrop takes about 12 ms. A large
// picture is drawn in horizontal bands on several threads instead, each band the same file with
// its size and view box narrowed to the band's rows; every band parses and flattens the whole
// file again, about 2-4 ms of the backdrop's, so a few bands are worth it and many are not.
#pragma once
#include <filesystem>

struct SDL_Surface;

namespace engine::sdl {

class SvgRasteriser {
  public:
    // The picture drawn whole to fit w x h keeping its shape (0 x 0: its own size); nullptr when
    // it cannot be read.
    static SDL_Surface* Rasterise(const std::filesystem::path& file, int w, int h);
    // The picture stretched to exactly w x h (ARGB8888), drawn at that size rather than resampled,
    // on up to `threads` threads (0: as many as the process may run on). nullptr when it cannot be
    // read or is not one bands can be cut from (no pixel size or view box, or a view box of another
    // shape than the picture): Rasterise and a resampling then stand in.
    static SDL_Surface* RasteriseStretched(const std::filesystem::path& file, int w, int h, int threads = 0);
    // Only the pixels [x, x + w) x [y, y + h) of the picture stretched to fullW x fullH: a picture
    // grown past the window (a backdrop covering a wide one) is drawn where it shows, at its
    // size, instead of at a capped size and then enlarged every frame. nullptr as above.
    static SDL_Surface* RasteriseRegion(const std::filesystem::path& file, int fullW, int fullH, int x, int y, int w,
                                        int h, int threads = 0);
    // The processors this process may run on (its affinity, not the machine's count).
    static int UsableProcessors();
    // Pictures smaller than this, or with fewer rows a band than kMinBandRows, are drawn in one
    // band: a thread and a parse more would cost more than they save.
    static constexpr long kMinBandedPixels = 64 * 1024;
    static constexpr int kMinBandRows = 64;
    static constexpr int kMaxBands = 4;
};

}  // namespace engine::sdl
