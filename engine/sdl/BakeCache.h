// Copies of drawn textures with their tint, their opacity or their turn made part of their pixels,
// for the software renderer: there a tinted or faded copy blends several times slower than a plain
// one (SDL's generic blitter instead of its fast path), and a
// turned quad (drawn as two triangles) slower still, while an unturned untinted copy of a picture
// blends on SDL's fast path. A copy is made only for a texture drawn the same way two frames
// running, so a picture whose tint or shape changes every frame (an animation) is drawn directly.
#pragma once
#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/Math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class BakeCache {
  public:
    explicit BakeCache(SDL_Renderer* renderer);
    ~BakeCache();
    BakeCache(const BakeCache&) = delete;
    BakeCache& operator=(const BakeCache&) = delete;

    struct Baked {
        SDL_Texture* texture = nullptr;  // nullptr: not made (yet): draw the source directly
        int x = 0, y = 0, w = 0, h = 0;  // where to copy it, unscaled (Turned only)
    };
    // The source with its colour multiplied by rgb (0xRRGGBB) and its alpha by alpha / 255, same size.
    SDL_Texture* Tinted(SDL_Texture* source, uint32_t rgb, uint8_t alpha = 255);
    // The source tinted by rgb and mapped onto the parallelogram tl, tr, br, bl (output pixels,
    // tl on a whole pixel), in a box of whole pixels to copy unscaled.
    Baked Turned(SDL_Texture* source, uint32_t rgb, Vec2 tl, Vec2 tr, Vec2 br, Vec2 bl);
    // The largest rectangle of fully opaque pixels through the middle of the source, in its
    // pixels, or an empty one when too small to pay: copied without blending, it costs a third
    // of blending it. Found on the source's second frame, from its pixels read back once.
    SDL_Rect Core(SDL_Texture* source);
    void KeepCore(SDL_Texture* source) {
        if (auto it = cores_.find(source); it != cores_.end()) it->second.lastUsed = frame_;
    }
    // Marks the copy Tinted or Turned would give as used, without making one: a frame not drawn
    // (the picture unchanged) keeps the copies it shows.
    void KeepTinted(SDL_Texture* source, uint32_t rgb, uint8_t alpha = 255) { Find(TintKey(source, rgb, alpha)); }
    void KeepTurned(SDL_Texture* source, uint32_t rgb, Vec2 tl, Vec2 tr, Vec2 br, Vec2 bl) {
        Find(TurnKey(source, rgb, tl, tr, br, bl));
    }
    // Corners as Turned places them: on the 1/16 pixel grid Turned uses, so that a quad drawn
    // directly lies where its copy will.
    static void Snap(Vec2& tl, Vec2& tr, Vec2& br, Vec2& bl);

    // Starts a frame. A copy not used in the frame before goes: its source may go soon after,
    // and a source's address can be reused only once no copy of it is left (the caches free a
    // texture only after frames without use).
    void NextFrame();
    void Clear();
    size_t count() const { return copies_.size(); }
    size_t textureBytes() const { return bytes_; }
    int bakesThisFrame() const { return bakes_; }
    static constexpr int kBakesPerFrame = 24;
    static constexpr int kCoreSide = 24;  // pixels: a smaller core does not pay
    // A larger picture is not read back: the read's copies would raise the peak memory more
    // than its core saves (the game's large pictures are opaque anyway).
    static constexpr int kCoreMaxPixels = 512 * 512;
    // Samples a side of each pixel of a turned copy: its edges come out smooth.
    static constexpr int kSamples = 4;
    static constexpr long kMaxSmoothPixels = 2048L * 2048;  // of the fine canvas

  private:
    struct Key {
        SDL_Texture* source = nullptr;
        uint32_t rgb = 0;
        uint8_t alpha = 255;  // unturned copies only: a turned one takes its opacity when drawn
        bool turned = false;
        std::array<int, 6> shape{};  // tr, br, bl from tl in 1/16 pixels
        auto operator<=>(const Key&) const = default;
    };
    struct Copy {
        Baked baked;  // x, y: the box's offset from tl
        long lastUsed = 0;
    };
    static Key TintKey(SDL_Texture* source, uint32_t rgb, uint8_t alpha) {
        return Key{source, rgb, alpha, false, {}};
    }
    static Key TurnKey(SDL_Texture* source, uint32_t rgb, Vec2 tl, Vec2 tr, Vec2 br, Vec2 bl);
    // Asked for in the frame before too, or a first ask noted: made only on the second.
    bool Ready(const Key& key);
    Copy* Find(const Key& key);
    SDL_Texture* Make(const Key& key, SDL_Texture* source, int w, int h, Vec2 offset);
    // The turned picture into the current target, at scale times the copy's size.
    void DrawTurned(const Key& key, SDL_Texture* source, int scale, Vec2 offset);
    // The same, kSamples times as fine and averaged down into `into`; false when it cannot be.
    bool DrawTurnedSmooth(const Key& key, SDL_Texture* source, SDL_Texture* into, int w, int h, Vec2 offset);

    SDL_Renderer* renderer_;
    std::map<Key, Copy> copies_;
    std::map<Key, long> asked_;  // keys without a copy, by the frame they were last asked for
    struct Found {
        SDL_Rect core{};
        long lastUsed = 0;
    };
    std::map<SDL_Texture*, Found> cores_;
    std::map<SDL_Texture*, long> coresAsked_;
    long frame_ = 0;
    int bakes_ = 0;
    size_t bytes_ = 0;
};

}  // namespace engine::sdl
