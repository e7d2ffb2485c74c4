// A PNG capture of the window, read back pixel by pixel.
#pragma once
#include <SDL.h>

#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/sdl/PngFile.h"

namespace sdltest {

class Shot {
  public:
    explicit Shot(const std::filesystem::path& file) {
        if (SDL_Surface* s = engine::sdl::PngFile::Load(file)) {
            rgb_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Shot() { SDL_FreeSurface(rgb_); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    bool ok() const { return rgb_ != nullptr; }
    int w() const { return rgb_ ? rgb_->w : 0; }
    int h() const { return rgb_ ? rgb_->h : 0; }
    // The pixel at (x, y) from the top left, opaque; outside the picture, all zero.
    Rgba At(int x, int y) const {
        if (!rgb_ || x < 0 || y < 0 || x >= rgb_->w || y >= rgb_->h) return {0, 0, 0, 0};
        Uint32 v = static_cast<const Uint32*>(rgb_->pixels)[y * rgb_->pitch / 4 + x];
        Uint8 r, g, b;
        SDL_GetRGB(v, rgb_->format, &r, &g, &b);
        return {r, g, b, 255};
    }

  private:
    SDL_Surface* rgb_ = nullptr;
};

}  // namespace sdltest
