#include "engine/sdl/TextCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace engine::sdl {
namespace {
// Renders allowed per frame before larger cached sizes stand in.
constexpr int kRenderBudget = 48;
constexpr int kTextSettleFrames = 3;      // frames a new size must hold before it is rendered
constexpr double kTextBorrowRange = 0.2;  // a size within about 20% of one made borrows it meanwhile
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontChain& fonts) : renderer_(renderer), fonts_(fonts) {}

TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
    for (auto& [k, e] : entries_)
        if (e.text.texture) SDL_DestroyTexture(e.text.texture);
    entries_.clear();
}

size_t TextCache::Bytes(const Text& t) {
    return t.texture ? static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4 : 0;
}

size_t TextCache::textureBytes() const {
    size_t n = 0;
    for (const auto& [k, e] : entries_) n += Bytes(e.text);
    return n;
}

size_t TextCache::unseenBudget() const {
    int w = 0, h = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
    // A quarter of the output's pixels at 4 bytes each: w * h bytes.
    return std::max(kMinUnseenBudget,
                    static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h)));
}

bool TextCache::SameText(const Key& a, const Key& b) {
    return std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b) &&
           std::get<2>(a) == std::get<2>(b);
}

void TextCache::NextFrame(int keepFrames) {
    ++frame_;
    renders_ = 0;
    for (auto it = pending_.begin(); it != pending_.end();)
        it = frame_ - it->second.lastAsked > 1 ? pending_.erase(it) : std::next(it);
    for (auto it = layouts_.begin(); it != layouts_.end();)
        it = frame_ - it->second.lastUsed > keepFrames ? layouts_.erase(it) : std::next(it);
    // The sizes of one text sit side by side (the size is the key's last part). A size another
    // size of the same text has replaced (a resized window, a label that grew) goes after a
    // short while, not after keepFrames: a drag-resize visits hundreds of sizes.
    long newest = 0;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        auto next = std::next(it);
        const bool firstOfText = it == entries_.begin() || !SameText(std::prev(it)->first, it->first);
        if (firstOfText) {
            newest = it->second.lastUsed;
            for (auto j = next; j != entries_.end() && SameText(j->first, it->first); ++j)
                newest = std::max(newest, j->second.lastUsed);
        }
        it->second.superseded = it->second.lastUsed < newest;
    }
    size_t unseen = 0;
    std::vector<std::map<Key, Entry>::iterator> unseenEntries;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const long idle = frame_ - it->second.lastUsed;
        if (idle > keepFrames || (it->second.superseded && idle > kSupersededFrames)) {
            if (it->second.text.texture) SDL_DestroyTexture(it->second.text.texture);
            it = entries_.erase(it);
            continue;
        }
        if (idle > 1) {
            unseen += Bytes(it->second.text);
            unseenEntries.push_back(it);
        }
        ++it;
    }
    const size_t budget = unseenBudget();
    if (unseen <= budget) return;
    std::sort(unseenEntries.begin(), unseenEntries.end(),
              [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : unseenEntries) {
        if (unseen <= budget) break;
        unseen -= Bytes(it->second.text);
        if (it->second.text.texture) SDL_DestroyTexture(it->second.text.texture);
        entries_.erase(it);
    }
}

void TextCache::ReleaseUnused() {
    pending_.clear();
    for (auto it = layouts_.begin(); it != layouts_.end();)
        it = it->second.lastUsed < frame_ ? layouts_.erase(it) : std::next(it);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lastUsed < frame_) {
            if (it->second.text.texture) SDL_DestroyTexture(it->second.text.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// Line breaks of a wrapped text that fall inside a word: the text broke there for want of room,
// not at a space. A break at a space takes the space's place in the wrapped text.
int BreaksInsideWords(const std::string& wrapped, const std::string& source) {
    int inside = 0;
    size_t j = 0;
    for (size_t i = 0; i < wrapped.size(); ++i) {
        if (wrapped[i] == '\n' && (j >= source.size() || source[j] != '\n')) {
            if (j < source.size() && source[j] == ' ') {
                while (j < source.size() && source[j] == ' ') ++j;
            } else {
                ++inside;
            }
            continue;
        }
        if (j < source.size()) ++j;
    }
    return inside;
}

}  // namespace

TextCache::Setting TextCache::Layout(const std::string& utf8, int pixelSize, bool bold, int boxW, int boxH,
                                     bool wrap, int floorSize) {
    if (utf8.empty() || pixelSize <= 0) return {utf8, pixelSize, true};
    floorSize = std::clamp(floorSize, 1, pixelSize);
    LayoutKey key{utf8, bold, wrap, pixelSize, boxW, wrap ? boxH : 0, floorSize};
    auto it = layouts_.find(key);
    if (it != layouts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.setting;
    }
    Setting s;
    for (int size = pixelSize;;) {
        s.text = wrap && boxW > 0 ? fonts_.Wrap(utf8, size, bold, boxW) : utf8;
        s.pixelSize = size;
        int w = 0, h = 0;
        fonts_.Measure(s.text, size, bold, &w, &h);
        const bool wide = boxW > 0 && w > boxW, tall = wrap && boxH > 0 && h > boxH;
        s.fits = !wide && !tall;
        if (s.fits && wrap && s.text.find('\n') != std::string::npos) {
            // Balanced: the narrowest width that needs no more lines, so the last line is not
            // left with a word or two.
            auto lines = [](const std::string& t) { return std::count(t.begin(), t.end(), '\n'); };
            const auto count = lines(s.text);
            // Nor may a narrower width cut a word that the full width kept whole.
            const int cuts = BreaksInsideWords(s.text, utf8);
            int lo = boxW / 2, hi = boxW;
            std::string best = s.text;
            while (hi - lo > 2) {
                const int mid = (lo + hi) / 2;
                std::string t = fonts_.Wrap(utf8, size, bold, mid);
                if (lines(t) <= count && BreaksInsideWords(t, utf8) <= cuts) {
                    hi = mid;
                    best = std::move(t);
                } else {
                    lo = mid;
                }
            }
            s.text = std::move(best);
        }
        if (s.fits || size <= floorSize) break;
        // Too wide for one line: straight to the size whose width fits; too tall: a step smaller.
        int next = !wrap && wide ? static_cast<int>(std::floor(size * static_cast<double>(boxW) / w))
                                 : static_cast<int>(std::floor(size * 0.94));
        size = std::max(floorSize, std::min(size - 1, next));
    }
    layouts_[key] = LayoutEntry{s, frame_};
    return s;
}

TextCache::Text TextCache::Get(const std::string& utf8, int pixelSize, bool bold, LineAlign align) {
    if (utf8.empty() || pixelSize <= 0) return {};
    Key key{utf8, bold, static_cast<int>(align), pixelSize};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        // A size asked for frame after frame is rendered; one that changes every frame (a scale
        // animation) borrows the nearest size of the same text, so animations make no textures.
        auto nearest = entries_.end();
        double nearestDist = 1e30;
        for (auto e = entries_.lower_bound(Key{utf8, bold, static_cast<int>(align), 0});
             e != entries_.end() && std::get<0>(e->first) == utf8 && std::get<1>(e->first) == bold &&
             std::get<2>(e->first) == static_cast<int>(align);
             ++e) {
            double d = std::abs(std::log(static_cast<double>(std::get<3>(e->first)) / pixelSize));
            if (d < nearestDist) {
                nearestDist = d;
                nearest = e;
            }
        }
        Pending& p = pending_[key];
        p.frames = p.lastAsked == frame_ - 1 ? p.frames + 1 : (p.lastAsked == frame_ ? p.frames : 1);
        p.lastAsked = frame_;
        bool settled = p.frames >= kTextSettleFrames;
        if (nearest != entries_.end() &&
            ((nearestDist < kTextBorrowRange && !settled) || renders_ >= kRenderBudget))
            it = nearest;
        else
            pending_.erase(key);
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
