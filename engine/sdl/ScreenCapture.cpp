#include "engine/sdl/ScreenCapture.h"

#include <SDL.h>

#include <filesystem>

#include "engine/sdl/PngFile.h"

namespace engine::sdl {

namespace {

// The picture read back into a new surface of the given format, or nullptr.
SDL_Surface* GrabAs(SDL_Renderer* renderer, int w, int h, Vec2 canvas, const ScreenCapture::DrawFn& draw,
                    Uint32 format) {
    if (!renderer || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
    if (!out) return nullptr;
    Viewport vp = Viewport::Fit(w, h, canvas);
    bool ok = false;
    if (SDL_RenderTargetSupported(renderer)) {
        SDL_Texture* target =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (target) {
            SDL_Texture* previous = SDL_GetRenderTarget(renderer);
            SDL_SetRenderTarget(renderer, target);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            draw(vp);
            ok = SDL_RenderReadPixels(renderer, nullptr, format, out->pixels, out->pitch) == 0;
            SDL_SetRenderTarget(renderer, previous);
            SDL_DestroyTexture(target);
        }
    }
    if (!ok) {
        // No offscreen targets: draw into the back buffer, read it, and leave it to the next frame.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        draw(vp);
        SDL_Rect r{0, 0, w, h};
        ok = SDL_RenderReadPixels(renderer, &r, format, out->pixels, out->pitch) == 0;
    }
    if (!ok) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

}  // namespace

SDL_Surface* ScreenCapture::Grab(SDL_Renderer* renderer, int w, int h, Vec2 canvas, const DrawFn& draw) {
    SDL_Surface* out = GrabAs(renderer, w, h, canvas, draw, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    // The frame is opaque, whatever blending did to the alpha of the target.
    SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_NONE);
    auto* px = static_cast<Uint32*>(out->pixels);
    for (int y = 0; y < h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(px) + y * out->pitch);
        for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
    }
    return out;
}

bool ScreenCapture::SavePng(SDL_Renderer* renderer, int w, int h, Vec2 canvas, const DrawFn& draw,
                            const std::string& path, std::string* err) {
    // Read straight into the PNG writer's RGB layout: an opaque frame needs no alpha, and any
    // other format would be copied whole once more before it is written.
    SDL_Surface* s = GrabAs(renderer, w, h, canvas, draw, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        if (err) *err = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const bool ok = PngFile::Save(s, path);
    if (!ok && err) *err = SDL_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine::sdl
