// Writes a freshly drawn frame to a PNG file: the frame is drawn into an offscreen target of the
// given size and read back, so the window's own buffers are never read after presenting.
#pragma once
#include <functional>
#include <string>

#include "engine/sdl/Viewport.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine::sdl {

class ScreenCapture {
  public:
    using DrawFn = std::function<void(const Viewport&)>;
    // The picture as a new ARGB8888 surface (the caller frees it), or nullptr.
    static SDL_Surface* Grab(SDL_Renderer* renderer, int w, int h, Vec2 canvas, const DrawFn& draw);
    // Grabs and saves as an RGB PNG (the frame is opaque); creates the file's folder if needed.
    // False (with err) when nothing was written.
    static bool SavePng(SDL_Renderer* renderer, int w, int h, Vec2 canvas, const DrawFn& draw,
                        const std::string& path, std::string* err = nullptr);
};

}  // namespace engine::sdl
