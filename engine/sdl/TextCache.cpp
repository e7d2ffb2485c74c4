#include "engine/sdl/TextCache.h"

#include <SDL.h>

namespace engine::sdl {
namespace {
// Renders allowed per frame before larger cached sizes stand in.
constexpr int kRenderBudget = 48;
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontChain& fonts) : renderer_(renderer), fonts_(fonts) {}

TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
    for (auto& [k, e] : entries_)
        if (e.text.texture) SDL_DestroyTexture(e.text.texture);
    entries_.clear();
}

void TextCache::NextFrame(int keepFrames) {
    ++frame_;
    renders_ = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > keepFrames) {
            if (it->second.text.texture) SDL_DestroyTexture(it->second.text.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

TextCache::Text TextCache::Get(const std::string& utf8, int pixelSize, bool bold, LineAlign align) {
    if (utf8.empty() || pixelSize <= 0) return {};
    Key key{utf8, bold, static_cast<int>(align), pixelSize};
    auto it = entries_.find(key);
    if (it == entries_.end() && renders_ >= kRenderBudget) {
        // Over budget (a scale animation of many labels): any size of this text, drawn scaled.
        Key lowest{utf8, bold, static_cast<int>(align), 0};
        auto any = entries_.lower_bound(lowest);
        if (any != entries_.end() && std::get<0>(any->first) == utf8 && std::get<1>(any->first) == bold &&
            std::get<2>(any->first) == static_cast<int>(align))
            it = any;
    }
    if (it == entries_.end()) {
        ++renders_;
        Entry e;
        e.text.pixelSize = pixelSize;
        if (SDL_Surface* s = fonts_.Render(utf8, pixelSize, bold, align)) {
            e.text.texture = SDL_CreateTextureFromSurface(renderer_, s);
            e.text.w = s->w;
            e.text.h = s->h;
            SDL_FreeSurface(s);
            if (e.text.texture) {
                SDL_SetTextureBlendMode(e.text.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(e.text.texture, SDL_ScaleModeLinear);
            }
        }
        it = entries_.emplace(key, e).first;
    }
    it->second.lastUsed = frame_;
    return it->second.text;
}

}  // namespace engine::sdl
