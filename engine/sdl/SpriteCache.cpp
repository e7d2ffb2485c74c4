#include "engine/sdl/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine::sdl {
namespace fs = std::filesystem;
namespace {
constexpr int kRasterBudget = 8;
constexpr int kMaxSide = 4096;
}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, fs::path folder)
    : renderer_(renderer), folder_(std::move(folder)) {}

SpriteCache::~SpriteCache() { Clear(); }

void SpriteCache::Clear() {
    for (auto& [name, s] : sprites_)
        for (auto& [size, t] : s.sizes)
            if (t.texture) SDL_DestroyTexture(t.texture);
    sprites_.clear();
}

size_t SpriteCache::textureCount() const {
    size_t n = 0;
    for (auto& [name, s] : sprites_) n += s.sizes.size();
    return n;
}

void SpriteCache::NextFrame(int keepFrames) {
    ++frame_;
    rasters_ = 0;
    for (auto& [name, s] : sprites_) {
        if (!s.vector) continue;  // one size only, kept
        for (auto it = s.sizes.begin(); it != s.sizes.end();) {
            if (frame_ - it->second.lastUsed > keepFrames) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = s.sizes.erase(it);
            } else {
                ++it;
            }
        }
    }
}

SpriteCache::Sprite& SpriteCache::Lookup(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    Sprite s;
    std::error_code ec;
    fs::path svg = folder_ / (name + ".svg"), png = folder_ / (name + ".png");
    if (name.empty() || name.find("..") != std::string::npos) {
        s.missing = true;
    } else if (fs::is_regular_file(svg, ec)) {
        s.file = svg;
    } else if (fs::is_regular_file(png, ec)) {
        s.file = png;
        s.vector = false;
    } else {
        s.missing = true;
    }
    if (!s.missing) {
        // The natural size: what the file says (SVG) or its pixels (PNG).
        SDL_Surface* natural = s.vector ? IMG_LoadSizedSVG_RW(SDL_RWFromFile(s.file.c_str(), "rb"), 0, 0)
                                        : IMG_Load(s.file.c_str());
        if (natural) {
            s.naturalW = natural->w;
            s.naturalH = natural->h;
            if (!s.vector) {
                // A bitmap has one size: keep it under the key (0, 0).
                SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, natural);
                if (t) {
                    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
                    s.sizes[{0, 0}] = Sized{t, frame_};
                }
            }
            SDL_FreeSurface(natural);
        } else {
            LogWarning("sprite '" + name + "' cannot be read: " + IMG_GetError());
            s.missing = true;
        }
    } else {
        LogWarning("sprite '" + name + "' not found in " + folder_.string());
    }
    return sprites_.emplace(name, std::move(s)).first->second;
}

bool SpriteCache::Exists(const std::string& name) { return !Lookup(name).missing; }

SDL_Texture* SpriteCache::Rasterise(Sprite& s, int w, int h) {
    // Uniform scale that covers the rectangle; the texture is then stretched to it, so one side
    // is exact and the other only shrinks.
    double k = std::max(static_cast<double>(w) / std::max(1, s.naturalW),
                        static_cast<double>(h) / std::max(1, s.naturalH));
    int rw = std::clamp(static_cast<int>(std::ceil(s.naturalW * k - 1e-6)), 1, kMaxSide);
    int rh = std::clamp(static_cast<int>(std::ceil(s.naturalH * k - 1e-6)), 1, kMaxSide);
    SDL_Surface* surf = IMG_LoadSizedSVG_RW(SDL_RWFromFile(s.file.c_str(), "rb"), rw, rh);
    if (!surf) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surf);
    SDL_FreeSurface(surf);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    ++rasters_;
    return t;
}

SDL_Texture* SpriteCache::Get(const std::string& name, int w, int h) {
    Sprite& s = Lookup(name);
    if (s.missing) return nullptr;
    if (!s.vector) {
        auto it = s.sizes.find({0, 0});
        if (it == s.sizes.end()) return nullptr;
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    w = std::clamp(w, 1, kMaxSide);
    h = std::clamp(h, 1, kMaxSide);
    auto exact = s.sizes.find({w, h});
    if (exact != s.sizes.end()) {
        exact->second.lastUsed = frame_;
        return exact->second.texture;
    }
    // A cached size a little larger on both sides, the closest one.
    Sized* best = nullptr;
    long bestArea = 0;
    Sized* nearest = nullptr;
    double nearestDist = 1e30;
    for (auto& [size, t] : s.sizes) {
        auto [cw, ch] = size;
        if (cw >= w && ch >= h && cw <= w + std::max(2, w / 10) && ch <= h + std::max(2, h / 10)) {
            long area = static_cast<long>(cw) * ch;
            if (!best || area < bestArea) {
                best = &t;
                bestArea = area;
            }
        }
        double d =
            std::abs(std::log(static_cast<double>(cw) / w)) + std::abs(std::log(static_cast<double>(ch) / h));
        if (d < nearestDist) {
            nearestDist = d;
            nearest = &t;
        }
    }
    if (!best && rasters_ >= kRasterBudget) best = nearest;
    if (best) {
        best->lastUsed = frame_;
        return best->texture;
    }
    SDL_Texture* t = Rasterise(s, w, h);
    if (!t) {
        LogWarning("sprite '" + name + "' cannot be drawn: " + IMG_GetError());
        s.missing = true;
        return nullptr;
    }
    s.sizes[{w, h}] = Sized{t, frame_};
    return t;
}

}  // namespace engine::sdl
