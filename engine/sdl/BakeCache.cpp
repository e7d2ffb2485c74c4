#include "engine/sdl/BakeCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

constexpr float kGrid = 16;  // corners of a turned quad on a 1/16 pixel grid

int ToGrid(float v) { return static_cast<int>(std::lround(v * kGrid)); }
// Grid values are a texture's size times 16 at most: exact as floats.
float FromGrid(int g) { return static_cast<float>(g) / kGrid; }

// ARGB8888 bytes of a w by h texture; both sides are positive, SDL made or checked them.
size_t TextureBytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

}  // namespace

BakeCache::BakeCache(SDL_Renderer* renderer) : renderer_(renderer) {}

BakeCache::~BakeCache() { Clear(); }

void BakeCache::Clear() {
    for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.baked.texture);
    copies_.clear();
    asked_.clear();
    cores_.clear();
    coresAsked_.clear();
    bytes_ = 0;
}

void BakeCache::NextFrame() {
    ++frame_;
    bakes_ = 0;
    for (auto it = copies_.begin(); it != copies_.end();) {
        if (it->second.lastUsed < frame_ - 1) {
            SDL_DestroyTexture(it->second.baked.texture);
            bytes_ -= TextureBytes(it->second.baked.w, it->second.baked.h);
            it = copies_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = asked_.begin(); it != asked_.end();)
        it = it->second < frame_ - 1 ? asked_.erase(it) : std::next(it);
    for (auto it = cores_.begin(); it != cores_.end();)
        it = it->second.lastUsed < frame_ - 1 ? cores_.erase(it) : std::next(it);
    for (auto it = coresAsked_.begin(); it != coresAsked_.end();)
        it = it->second < frame_ - 1 ? coresAsked_.erase(it) : std::next(it);
}

SDL_Rect BakeCache::Core(SDL_Texture* source) {
    if (auto it = cores_.find(source); it != cores_.end()) {
        it->second.lastUsed = frame_;
        return it->second.core;
    }
    auto [asked, fresh] = coresAsked_.try_emplace(source, frame_);
    if (fresh || asked->second != frame_ - 1 || bakes_ >= kBakesPerFrame) {
        asked->second = frame_;
        return {};
    }
    coresAsked_.erase(asked);
    Found& found = cores_[source];
    found.lastUsed = frame_;
    int w = 0, h = 0;
    if (SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0 || w < kCoreSide || h < kCoreSide ||
        w * h > kCoreMaxPixels)
        return {};
    // The source's own pixels: copied unblended into a cleared target and read back.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return {};
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    std::vector<Uint32> px;
    if (SDL_SetRenderTarget(renderer_, t) == 0) {
        ++bakes_;
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        SDL_RenderCopy(renderer_, source, nullptr, nullptr);
        px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0)
            px.clear();
        SDL_SetRenderTarget(renderer_, previous);
    }
    SDL_DestroyTexture(t);
    if (px.empty()) return {};
    // Each row's opaque run through the middle column; then the rows from y0 to y1 whose runs
    // overlap most widely, over every y0 and y1.
    const int mid = w / 2;
    const size_t rows = static_cast<size_t>(h), stride = static_cast<size_t>(w);
    std::vector<int> left(rows, 0), right(rows, 0);  // right: one past; equal: no run
    for (size_t y = 0; y < rows; ++y) {
        const Uint32* row = px.data() + y * stride;
        if ((row[mid] >> 24) != 0xFF) continue;
        int l = mid, r = mid + 1;
        while (l > 0 && (row[l - 1] >> 24) == 0xFF) --l;
        while (r < w && (row[r] >> 24) == 0xFF) ++r;
        left[y] = l;
        right[y] = r;
    }
    SDL_Rect best{};
    for (size_t y0 = 0; y0 < rows; ++y0) {
        int l = left[y0], r = right[y0];
        for (size_t y1 = y0; y1 < rows && r > l; ++y1) {
            l = std::max(l, left[y1]);
            r = std::min(r, right[y1]);
            // Rows below h, which is an int.
            const int top = static_cast<int>(y0), height = static_cast<int>(y1 - y0 + 1);
            if (r > l && (r - l) * height > best.w * best.h) best = SDL_Rect{l, top, r - l, height};
        }
    }
    // Too small a part to be worth four more copies.
    if (best.w < kCoreSide || best.h < kCoreSide || best.w * best.h * 4 < w * h) best = {};
    found.core = best;
    return best;
}

BakeCache::Copy* BakeCache::Find(const Key& key) {
    auto it = copies_.find(key);
    if (it == copies_.end()) return nullptr;
    it->second.lastUsed = frame_;
    return &it->second;
}

bool BakeCache::Ready(const Key& key) {
    auto [it, fresh] = asked_.try_emplace(key, frame_);
    if (fresh) return false;
    // Asked for in frame 7 and again in frame 8, a key passes in 8. With the budget spent it is
    // noted under 8 instead and may pass in 9.
    if (it->second == frame_ - 1 && bakes_ < kBakesPerFrame) {
        asked_.erase(it);
        return true;
    }
    it->second = frame_;
    return false;
}

SDL_Texture* BakeCache::Tinted(SDL_Texture* source, uint32_t rgb, uint8_t alpha) {
    const Key key = TintKey(source, rgb, alpha);
    if (Copy* c = Find(key)) return c->baked.texture;
    if (!Ready(key)) return nullptr;
    int w = 0, h = 0;
    if (SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0 || w < 1 || h < 1) return nullptr;
    SDL_Texture* t = Make(key, source, w, h, {});
    if (!t) return nullptr;
    copies_[key] = Copy{Baked{t, 0, 0, w, h}, frame_};
    return t;
}

void BakeCache::Snap(Vec2& tl, Vec2& tr, Vec2& br, Vec2& bl) {
    const Vec2 whole{std::round(tl.x), std::round(tl.y)};
    auto onGrid = [&](Vec2 p) {
        return Vec2{whole.x + FromGrid(ToGrid(p.x - tl.x)), whole.y + FromGrid(ToGrid(p.y - tl.y))};
    };
    tr = onGrid(tr);
    br = onGrid(br);
    bl = onGrid(bl);
    tl = whole;
}

BakeCache::Key BakeCache::TurnKey(SDL_Texture* source, uint32_t rgb, Vec2 tl, Vec2 tr, Vec2 br, Vec2 bl) {
    return Key{source,
               rgb,
               255,
               true,
               {ToGrid(tr.x - tl.x), ToGrid(tr.y - tl.y), ToGrid(br.x - tl.x), ToGrid(br.y - tl.y),
                ToGrid(bl.x - tl.x), ToGrid(bl.y - tl.y)}};
}

BakeCache::Baked BakeCache::Turned(SDL_Texture* source, uint32_t rgb, Vec2 tl, Vec2 tr, Vec2 br, Vec2 bl) {
    const Key key = TurnKey(source, rgb, tl, tr, br, bl);
    const int tx = static_cast<int>(std::lround(tl.x)), ty = static_cast<int>(std::lround(tl.y));
    auto placed = [&](Baked b) {
        b.x += tx;
        b.y += ty;
        return b;
    };
    if (Copy* c = Find(key)) return placed(c->baked);
    if (!Ready(key)) return {};
    // The box of whole pixels around the corners, from tl.
    const auto& s = key.shape;
    const float xs[4] = {0, FromGrid(s[0]), FromGrid(s[2]), FromGrid(s[4])};
    const float ys[4] = {0, FromGrid(s[1]), FromGrid(s[3]), FromGrid(s[5])};
    const int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    const int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    const int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    const int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    if (x1 <= x0 || y1 <= y0) return {};
    SDL_Texture* t = Make(key, source, x1 - x0, y1 - y0, {static_cast<float>(-x0), static_cast<float>(-y0)});
    if (!t) return {};
    Copy& c = copies_[key] = Copy{Baked{t, x0, y0, x1 - x0, y1 - y0}, frame_};
    return placed(c.baked);
}

void BakeCache::DrawTurned(const Key& key, SDL_Texture* source, int scale, Vec2 offset) {
    const auto& s = key.shape;
    const Uint8 r = (key.rgb >> 16) & 0xFF, g = (key.rgb >> 8) & 0xFF, b = key.rgb & 0xFF;
    const SDL_Color c{r, g, b, 255};
    const auto k = static_cast<float>(scale);
    auto at = [&](size_t i) {
        return SDL_FPoint{(offset.x + FromGrid(s[i])) * k, (offset.y + FromGrid(s[i + 1])) * k};
    };
    SDL_Vertex v[4] = {
        {{offset.x * k, offset.y * k}, c, {0, 0}},
        {at(0), c, {1, 0}},
        {at(2), c, {1, 1}},
        {at(4), c, {0, 1}},
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, source, v, 4, indices, 6);
}

bool BakeCache::DrawTurnedSmooth(const Key& key, SDL_Texture* source, SDL_Texture* into, int w, int h,
                                 Vec2 offset) {
    // The renderer's triangles take one sample a pixel, so a turned edge steps from pixel to
    // pixel. Drawn kSamples times as fine and averaged down (in premultiplied colour), each pixel
    // keeps the share of it the picture covers.
    const int k = kSamples, bw = w * k, bh = h * k;
    // A large picture turned would need a very large canvas for a little gain: drawn plainly.
    if (static_cast<long>(bw) * bh > kMaxSmoothPixels) return false;
    SDL_Texture* big =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
    if (!big) return false;
    std::vector<Uint32> fine(static_cast<size_t>(bw) * static_cast<size_t>(bh));
    bool ok = SDL_SetRenderTarget(renderer_, big) == 0;
    if (ok) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        DrawTurned(key, source, k, offset);
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, fine.data(), bw * 4) == 0;
    }
    SDL_SetRenderTarget(renderer_, into);
    SDL_DestroyTexture(big);
    if (!ok) return false;
    std::vector<Uint32> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) {
                    const Uint32 p = fine[static_cast<size_t>(y * k + j) * static_cast<size_t>(bw) +
                                          static_cast<size_t>(x * k + i)];
                    const uint32_t a = p >> 24;
                    sa += a;
                    sr += ((p >> 16) & 0xFF) * a;
                    sg += ((p >> 8) & 0xFF) * a;
                    sb += (p & 0xFF) * a;
                }
            Uint32 px = 0;
            if (sa > 0) {
                const uint32_t n = static_cast<uint32_t>(k * k);
                px = ((sa / n) << 24) | ((sr / sa) << 16) | ((sg / sa) << 8) | (sb / sa);
            }
            out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = px;
        }
    SDL_Texture* smooth =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!smooth) return false;
    SDL_UpdateTexture(smooth, nullptr, out.data(), w * 4);
    SDL_SetTextureBlendMode(smooth, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, smooth, nullptr, nullptr);
    SDL_DestroyTexture(smooth);
    return true;
}

SDL_Texture* BakeCache::Make(const Key& key, SDL_Texture* source, int w, int h, Vec2 offset) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, t) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    ++bakes_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    const Uint8 r = (key.rgb >> 16) & 0xFF, g = (key.rgb >> 8) & 0xFF, b = key.rgb & 0xFF;
    // Without blending: the source's pixels, tinted, alpha and all; blended when the copy is drawn.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(source, 255);
    if (!key.turned) {
        SDL_SetTextureColorMod(source, r, g, b);
        SDL_SetTextureAlphaMod(source, key.alpha);
        SDL_RenderCopy(renderer_, source, nullptr, nullptr);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
    } else if (!DrawTurnedSmooth(key, source, t, w, h, offset)) {
        DrawTurned(key, source, 1, offset);
    }
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    bytes_ += TextureBytes(w, h);
    return t;
}

}  // namespace engine::sdl
