#include "engine/sdl/SpriteCache.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/sdl/PngFile.h"
#include "engine/sdl/SvgRasteriser.h"

namespace engine::sdl {
namespace fs = std::filesystem;
namespace {

// The width and height an SVG file declares on its root element (width/height, else viewBox).
bool SvgSize(const fs::path& file, int* w, int* h) {
    std::ifstream in(file, std::ios::binary);
    std::string head(2048, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    size_t open = head.find("<svg");
    if (open == std::string::npos) return false;
    size_t close = head.find('>', open);
    std::string tag = head.substr(open, close == std::string::npos ? std::string::npos : close - open);
    auto attr = [&](const std::string& name) -> std::string {
        for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
            bool wordStart = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
            size_t eq = at + name.size();
            if (!wordStart || eq + 1 >= tag.size() || tag[eq] != '=') continue;
            char quote = tag[eq + 1];
            size_t end = tag.find(quote, eq + 2);
            if ((quote == '"' || quote == '\'') && end != std::string::npos)
                return tag.substr(eq + 2, end - eq - 2);
        }
        return {};
    };
    auto number = [](const std::string& v, double* out) {
        char* end = nullptr;
        double d = std::strtod(v.c_str(), &end);
        if (end == v.c_str() || d <= 0) return false;
        std::string unit(end);
        if (!unit.empty() && unit != "px") return false;  // %, em, mm...: let the rasteriser decide
        *out = d;
        return true;
    };
    double dw = 0, dh = 0;
    if (!(number(attr("width"), &dw) && number(attr("height"), &dh))) {
        std::istringstream box(attr("viewBox"));
        double x = 0, y = 0;
        if (!(box >> x >> y >> dw >> dh) || dw <= 0 || dh <= 0) return false;
    }
    *w = std::max(1, static_cast<int>(std::lround(dw)));
    *h = std::max(1, static_cast<int>(std::lround(dh)));
    return true;
}

// An SVG drawn to fit w x h keeping its shape (0 x 0: its own size).
SDL_Surface* LoadSvg(const fs::path& file, int w, int h) { return SvgRasteriser::Rasterise(file, w, h); }

// The name a part of a picture is kept under (GetRegion): no sprite's name holds a line break.
std::string PartKey(const std::string& name, int fullW, int fullH, int x, int y) {
    return name + '\n' + std::to_string(fullW) + 'x' + std::to_string(fullH) + '@' + std::to_string(x) + ',' +
           std::to_string(y);
}

constexpr int kRasterBudget = 8;
constexpr int kSettleFrames = 3;      // frames a new size must hold before it is rasterised
constexpr double kBorrowRange = 0.2;  // a size within about 20% of one made borrows it meanwhile
constexpr long kKeepPixelsUpTo = 256 * 256;

// How far a size made lies from w x h: the larger of the two sides' log ratios.
double SizeDistance(std::pair<int, int> size, int w, int h) {
    return std::max(std::abs(std::log(static_cast<double>(size.first) / w)),
                    std::abs(std::log(static_cast<double>(size.second) / h)));
}

// A texture of the surface's pixels; takes the surface, and hands back its ARGB pixels in *keep if
// asked. An opaque picture's texture is in opaqueFormat (the window's, where it differs), so that
// copying it unblended is a row copy rather than a conversion of every pixel; one with any
// see-through pixel stays ARGB, keeping its alpha.
SpriteCache::Image MakeImage(SDL_Renderer* renderer, SDL_Surface* surface, Uint32 opaqueFormat,
                             SDL_Surface** keep = nullptr) {
    SpriteCache::Image img;
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb != surface) SDL_FreeSurface(surface);
    if (!argb) return img;
    img.opaque = true;
    for (int y = 0; y < argb->h && img.opaque; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                img.opaque = false;
                break;
            }
    }
    if (img.opaque && opaqueFormat != SDL_PIXELFORMAT_ARGB8888) {
        img.texture = SDL_CreateTexture(renderer, opaqueFormat, SDL_TEXTUREACCESS_STATIC, argb->w, argb->h);
        // XRGB has ARGB's layout: its pixels go in as they are. Another layout is converted.
        bool loaded = false;
        if (img.texture && opaqueFormat == SDL_PIXELFORMAT_XRGB8888) {
            loaded = SDL_UpdateTexture(img.texture, nullptr, argb->pixels, argb->pitch) == 0;
        } else if (img.texture) {
            if (SDL_Surface* native = SDL_ConvertSurfaceFormat(argb, opaqueFormat, 0)) {
                loaded = SDL_UpdateTexture(img.texture, nullptr, native->pixels, native->pitch) == 0;
                SDL_FreeSurface(native);
            }
        }
        if (!loaded && img.texture) {
            SDL_DestroyTexture(img.texture);
            img.texture = nullptr;
        }
    }
    if (!img.texture) img.texture = SDL_CreateTextureFromSurface(renderer, argb);
    img.w = argb->w;
    img.h = argb->h;
    if (keep)
        *keep = argb;
    else
        SDL_FreeSurface(argb);
    if (img.texture) {
        SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
    }
    return img;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, fs::path folder)
    : renderer_(renderer), folder_(std::move(folder)), opaqueFormat_(SDL_PIXELFORMAT_ARGB8888) {}

void SpriteCache::SetOpaqueFormat(uint32_t format) {
    // Only a format of 32-bit pixels without alpha that the renderer takes: one of fewer bits
    // would lose colour for the tinted and turned copies made from the texture.
    opaqueFormat_ = SDL_PIXELFORMAT_ARGB8888;
    SDL_RendererInfo info;
    if (SDL_BITSPERPIXEL(format) != 24 || SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_ALPHA(format) ||
        SDL_GetRendererInfo(renderer_, &info) != 0)
        return;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == format) opaqueFormat_ = format;
}

SpriteCache::~SpriteCache() { Clear(); }

void SpriteCache::Free(Sized& s) {
    if (s.image.texture) SDL_DestroyTexture(s.image.texture);
    if (s.pixels) SDL_FreeSurface(s.pixels);
    for (auto& [rgb, t] : s.tints)
        if (t.image.texture) SDL_DestroyTexture(t.image.texture);
    s = Sized{};
}

void SpriteCache::Clear() {
    for (auto& [name, s] : sprites_)
        for (auto& [size, t] : s.sizes) Free(t);
    sprites_.clear();
}

size_t SpriteCache::textureCount() const {
    size_t n = 0;
    for (auto& [name, s] : sprites_)
        for (auto& [size, t] : s.sizes) n += 1 + t.tints.size();
    return n;
}

size_t SpriteCache::keptPixelBytes() const {
    size_t n = 0;
    for (auto& [name, s] : sprites_)
        for (auto& [size, t] : s.sizes)
            if (t.pixels) n += static_cast<size_t>(t.pixels->pitch) * static_cast<size_t>(t.pixels->h);
    return n;
}

size_t SpriteCache::textureBytes() const {
    size_t n = 0;
    for (auto& [name, s] : sprites_)
        for (auto& [size, t] : s.sizes) {
            n += static_cast<size_t>(t.image.w) * static_cast<size_t>(t.image.h) * 4;
            for (auto& [rgb, tinted] : t.tints)
                n += static_cast<size_t>(tinted.image.w) * static_cast<size_t>(tinted.image.h) * 4;
        }
    return n;
}

void SpriteCache::NextFrame(int keepFrames) {
    ++frame_;
    rasters_ = 0;
    for (auto& [name, s] : sprites_) {
        if (!s.vector) continue;  // one size only, kept
        for (auto it = s.pending.begin(); it != s.pending.end();)
            it = frame_ - it->second.lastAsked > 1 ? s.pending.erase(it) : std::next(it);
        // A size another size of the sprite has replaced (a resized window) goes after a short
        // while, not after keepFrames: a drag-resize visits hundreds of sizes.
        long newest = 0;
        for (auto& [size, sized] : s.sizes) newest = std::max(newest, sized.lastUsed);
        for (auto it = s.sizes.begin(); it != s.sizes.end();) {
            const long idle = frame_ - it->second.lastUsed;
            if (idle > keepFrames || (it->second.lastUsed < newest && idle > kSupersededFrames)) {
                Free(it->second);
                it = s.sizes.erase(it);
                continue;
            }
            auto& tints = it->second.tints;
            for (auto t = tints.begin(); t != tints.end();) {
                if (frame_ - t->second.lastUsed > keepFrames) {
                    if (t->second.image.texture) SDL_DestroyTexture(t->second.image.texture);
                    t = tints.erase(t);
                } else {
                    ++t;
                }
            }
            ++it;
        }
    }
    KeepUnseenWithinBudget();
    // A part with nothing made nor asked for is forgotten: a window resized through many sizes
    // leaves as many parts behind.
    for (auto it = sprites_.begin(); it != sprites_.end();)
        it = it->second.region && it->second.sizes.empty() && it->second.pending.empty() ? sprites_.erase(it)
                                                                                         : std::next(it);
}

size_t SpriteCache::unseenBudget() const {
    int w = 0, h = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
    // The output's pixels at 4 bytes each: one window's picture.
    return std::max(kMinUnseenBudget,
                    static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h)) * 4);
}

void SpriteCache::KeepUnseenWithinBudget() {
    // What the last frame did not draw: a size (with its kept pixels and tinted copies) or one
    // tinted copy; the least recently drawn go first while they weigh more than the budget.
    struct Unseen {
        long lastUsed;
        size_t bytes;
        Sprite* sprite;
        std::pair<int, int> size;
        uint32_t tint;  // kWhite: the whole size
    };
    auto bytesOf = [](const Image& img) {
        return static_cast<size_t>(img.w) * static_cast<size_t>(img.h) * 4;
    };
    auto forEachUnseen = [&](auto&& visit) {
        for (auto& [name, s] : sprites_) {
            if (!s.vector) continue;
            for (auto& [size, sized] : s.sizes) {
                if (frame_ - sized.lastUsed > 1) {
                    size_t b =
                        bytesOf(sized.image) + (sized.pixels ? static_cast<size_t>(sized.pixels->pitch) *
                                                                   static_cast<size_t>(sized.pixels->h)
                                                             : 0);
                    for (auto& [rgb, t] : sized.tints) b += bytesOf(t.image);
                    visit(Unseen{sized.lastUsed, b, &s, size, kWhite});
                    continue;
                }
                for (auto& [rgb, t] : sized.tints)
                    if (frame_ - t.lastUsed > 1) visit(Unseen{t.lastUsed, bytesOf(t.image), &s, size, rgb});
            }
        }
    };
    // Every frame: weighed first, listed only when over the budget.
    size_t total = 0;
    forEachUnseen([&](const Unseen& u) { total += u.bytes; });
    const size_t budget = unseenBudget();
    if (total <= budget) return;
    std::vector<Unseen> unseen;
    forEachUnseen([&](const Unseen& u) { unseen.push_back(u); });
    std::sort(unseen.begin(), unseen.end(),
              [](const Unseen& a, const Unseen& b) { return a.lastUsed < b.lastUsed; });
    for (const Unseen& u : unseen) {
        if (total <= budget) break;
        total -= u.bytes;
        auto it = u.sprite->sizes.find(u.size);
        if (u.tint == kWhite) {
            Free(it->second);
            u.sprite->sizes.erase(it);
        } else {
            auto t = it->second.tints.find(u.tint);
            if (t->second.image.texture) SDL_DestroyTexture(t->second.image.texture);
            it->second.tints.erase(t);
        }
    }
}

void SpriteCache::ReleaseUnused() {
    for (auto& [name, s] : sprites_) {
        if (!s.vector) continue;  // one size, read once
        s.pending.clear();
        for (auto it = s.sizes.begin(); it != s.sizes.end();) {
            if (it->second.lastUsed < frame_) {
                Free(it->second);
                it = s.sizes.erase(it);
                continue;
            }
            auto& tints = it->second.tints;
            for (auto t = tints.begin(); t != tints.end();) {
                if (t->second.lastUsed < frame_) {
                    if (t->second.image.texture) SDL_DestroyTexture(t->second.image.texture);
                    t = tints.erase(t);
                } else {
                    ++t;
                }
            }
            ++it;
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
        SDL_Surface* natural = nullptr;
        if (s.vector && SvgSize(s.file, &s.naturalW, &s.naturalH)) {
            // Known without drawing it: nothing to rasterise yet.
        } else {
            natural = s.vector ? LoadSvg(s.file, 0, 0) : PngFile::Load(s.file);
        }
        if (natural || s.naturalW > 0) {
            if (natural) {
                s.naturalW = natural->w;
                s.naturalH = natural->h;
            }
            if (!s.vector && natural) {
                // A bitmap has one size: keep it under the key (0, 0).
                Image img = MakeImage(renderer_, natural, opaqueFormat_);
                natural = nullptr;
                if (img.texture) {
                    Sized one;
                    one.image = img;
                    one.lastUsed = frame_;
                    s.sizes[{0, 0}] = one;
                }
            }
            if (natural) SDL_FreeSurface(natural);
        } else {
            LogWarning("sprite '" + name + "' cannot be read: " + SDL_GetError());
            s.missing = true;
        }
    } else {
        LogWarning("sprite '" + name + "' not found in " + folder_.string());
    }
    return sprites_.emplace(name, std::move(s)).first->second;
}

bool SpriteCache::Exists(const std::string& name) { return !Lookup(name).missing; }

SDL_Surface* SpriteCache::RasterisePixels(Sprite& s, int w, int h) {
    SDL_Surface* surf =
        s.region ? SvgRasteriser::RasteriseRegion(s.file, s.fullW, s.fullH, s.regionX, s.regionY, w, h)
                 : PixelsAt(s.file, s.naturalW, s.naturalH, w, h);
    if (surf) ++rasters_;
    return surf;
}

SDL_Surface* SpriteCache::PixelsAt(const fs::path& file, int naturalW, int naturalH, int w, int h) {
    // Drawn at exactly w x h (a large one in bands on several threads), so the picture is never
    // scaled while it is drawn.
    if (SDL_Surface* exact = SvgRasteriser::RasteriseStretched(file, w, h)) return exact;
    // A file that cannot be drawn stretched: a uniform scale that covers the rectangle, then one
    // resampling to exactly w x h.
    double k = std::max(static_cast<double>(w) / std::max(1, naturalW),
                        static_cast<double>(h) / std::max(1, naturalH));
    int rw = std::clamp(static_cast<int>(std::ceil(naturalW * k - 1e-6)), 1, kMaxSide);
    int rh = std::clamp(static_cast<int>(std::ceil(naturalH * k - 1e-6)), 1, kMaxSide);
    SDL_Surface* surf = LoadSvg(file, rw, rh);
    if (!surf) return nullptr;
    if (surf->w != w || surf->h != h) {
        SDL_Surface* src = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surf);
        SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!src || !exact) {
            SDL_FreeSurface(src);
            SDL_FreeSurface(exact);
            return nullptr;
        }
        SDL_SoftStretchLinear(src, nullptr, exact, nullptr);
        SDL_FreeSurface(src);
        surf = exact;
    }
    return surf;
}

void SpriteCache::BeginGathering() {
    gathering_ = true;
    gathered_.clear();
}

std::vector<SpritePrefetch::Entry> SpriteCache::EndGathering(SpritePrefetch* ready) {
    gathering_ = false;
    struct Job {
        std::string name;
        Sprite* sprite;
        int w, h;
        bool keep;
        SDL_Surface* pixels = nullptr;
        SpritePrefetch::Entry Entry() const {
            if (!sprite->region) return {name, w, h};
            return {name, w, h, sprite->fullW, sprite->fullH, sprite->regionX, sprite->regionY};
        }
    };
    std::vector<Job> jobs;
    for (const Gathered& g : gathered_) {
        const bool keep = pretint_ && (g.tint != kWhite || static_cast<long>(g.w) * g.h <= kKeepPixelsUpTo);
        auto same = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) {
            return j.sprite == g.sprite && j.w == g.w && j.h == g.h;
        });
        if (same != jobs.end())
            same->keep |= keep;
        else
            jobs.push_back({g.name, g.sprite, g.w, g.h, keep});
    }
    gathered_.clear();
    // The largest first, so that the small ones fill in around it.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return static_cast<long>(a.w) * a.h > static_cast<long>(b.w) * b.h;
    });
    // Drawn ahead (waited for if under way), or to be drawn now.
    std::vector<Job*> todo;
    ahead_ = 0;
    for (Job& j : jobs) {
        if (ready) j.pixels = ready->Take(j.Entry());
        if (!j.pixels) todo.push_back(&j);
        ahead_ += j.pixels != nullptr;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < todo.size(); i = next++) {
            Job& j = *todo[i];
            const Sprite& s = *j.sprite;
            j.pixels = s.region ? SvgRasteriser::RasteriseRegion(s.file, s.fullW, s.fullH, s.regionX,
                                                                 s.regionY, j.w, j.h)
                                : PixelsAt(s.file, s.naturalW, s.naturalH, j.w, j.h);
        }
    };
    std::vector<std::thread> helpers;
    const size_t wanted =
        std::min<size_t>(todo.size(), static_cast<size_t>(SvgRasteriser::UsableProcessors()));
    try {
        while (helpers.size() + 1 < wanted) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads: the rest is drawn here.
    }
    work();
    for (auto& t : helpers) t.join();
    // Textures are the renderer's, made on this thread.
    for (Job& j : jobs) {
        if (!j.pixels) continue;  // drawn (and its trouble told) when it is asked for
        if (j.sprite->region)
            Lookup(j.name).lastPart =
                PartKey(j.name, j.sprite->fullW, j.sprite->fullH, j.sprite->regionX, j.sprite->regionY);
        ++rasters_;
        Sized sized;
        sized.image = MakeImage(renderer_, j.pixels, opaqueFormat_, j.keep ? &sized.pixels : nullptr);
        if (!sized.image.texture) {
            Free(sized);
            continue;
        }
        sized.lastUsed = frame_;
        j.sprite->sizes[{j.w, j.h}] = sized;
    }
    std::vector<SpritePrefetch::Entry> asked;
    for (const Job& j : jobs) asked.push_back(j.Entry());
    return asked;
}

SpriteCache::Image SpriteCache::Rasterise(Sprite& s, int w, int h, SDL_Surface** keep) {
    SDL_Surface* surf = RasterisePixels(s, w, h);
    return surf ? MakeImage(renderer_, surf, opaqueFormat_, keep) : Image{};
}

SpriteCache::Image SpriteCache::Tint(Sprite& s, Sized& base, uint32_t tint) {
    auto it = base.tints.find(tint);
    if (it != base.tints.end()) {
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    // First drawn untinted: its pixels are made again, once, and kept for the tints to come.
    if (!base.pixels) {
        SDL_Surface* again = RasterisePixels(s, base.image.w, base.image.h);
        base.pixels = again && again->format->format != SDL_PIXELFORMAT_ARGB8888
                          ? SDL_ConvertSurfaceFormat(again, SDL_PIXELFORMAT_ARGB8888, 0)
                          : again;
        if (base.pixels != again) SDL_FreeSurface(again);
    }
    if (!base.pixels) return base.image;
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(base.pixels, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!copy) return base.image;
    const Uint32 r = (tint >> 16) & 0xFF, g = (tint >> 8) & 0xFF, b = tint & 0xFF;
    for (int y = 0; y < copy->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
        for (int x = 0; x < copy->w; ++x) {
            Uint32 p = row[x];
            Uint32 pr = ((p >> 16) & 0xFF) * r / 255, pg = ((p >> 8) & 0xFF) * g / 255,
                   pb = (p & 0xFF) * b / 255;
            row[x] = (p & 0xFF000000u) | (pr << 16) | (pg << 8) | pb;
        }
    }
    Image img = MakeImage(renderer_, copy, opaqueFormat_);
    img.tinted = img.texture != nullptr;
    if (img.texture) base.tints[tint] = Tinted{img, frame_};
    return img.texture ? img : base.image;
}

SpriteCache::Image SpriteCache::Get(const std::string& name, int w, int h, uint32_t tint) {
    Sprite& s = Lookup(name);
    if (s.missing) return {};
    if (gathering_) {
        // Noted to be drawn with the others; one with a size made already is left to the drawing.
        if (s.vector && s.sizes.empty())
            gathered_.push_back({name, &s, std::clamp(w, 1, kMaxSide), std::clamp(h, 1, kMaxSide), tint});
        return {};
    }
    if (!s.vector) {
        auto it = s.sizes.find({0, 0});
        if (it == s.sizes.end()) return {};
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    return GetSized(s, w, h, tint);
}

SpriteCache::Image SpriteCache::GetRegion(const std::string& name, int fullW, int fullH, int x, int y, int w,
                                          int h, uint32_t tint) {
    Sprite& whole = Lookup(name);
    // A bitmap: the whole picture.
    if (whole.missing || !whole.vector) return Get(name, fullW, fullH, tint);
    // Kept as a sprite of its own, so sizes, tints and their ageing work for it as for any.
    const std::string key = PartKey(name, fullW, fullH, x, y);
    auto [it, fresh] = sprites_.try_emplace(key);
    Sprite& part = it->second;
    if (part.missing) return Get(name, fullW, fullH, tint);
    if (fresh) {
        part.file = whole.file;
        part.naturalW = whole.naturalW;
        part.naturalH = whole.naturalH;
        part.region = true;
        part.fullW = fullW;
        part.fullH = fullH;
        part.regionX = x;
        part.regionY = y;
    }
    if (gathering_) {
        // Noted to be drawn with the others, as a part.
        if (part.sizes.empty())
            gathered_.push_back({name, &part, std::clamp(w, 1, kMaxSide), std::clamp(h, 1, kMaxSide), tint});
        return {};
    }
    Image img;
    if (part.sizes.empty()) {
        // A new part of a picture whose last part is still shown (a window being resized): that
        // one stands in, drawn where the new one shows, while the size keeps changing.
        auto last = sprites_.find(whole.lastPart);
        if (last != sprites_.end() && last->first != key && !last->second.sizes.empty()) {
            const int frames = part.pending[{w, h}].Ask(frame_);
            auto& [size, sized] = *last->second.sizes.rbegin();
            if ((frames < kSettleFrames && SizeDistance(size, w, h) < kBorrowRange) ||
                rasters_ >= kRasterBudget) {
                sized.lastUsed = frame_;
                img = pretint_ && tint != kWhite ? Tint(last->second, sized, tint) : sized.image;
                img.part = img.texture != nullptr;
                return img;
            }
            part.pending.clear();
        }
    }
    img = GetSized(part, w, h, tint);
    // A file bands cannot be cut from draws no part: the whole picture, scaled, stands in.
    if (!img.texture) return Get(name, fullW, fullH, tint);
    whole.lastPart = key;
    img.part = true;
    return img;
}

SpriteCache::Image SpriteCache::GetSized(Sprite& s, int w, int h, uint32_t tint) {
    w = std::clamp(w, 1, kMaxSide);
    h = std::clamp(h, 1, kMaxSide);
    const bool tinting = pretint_ && tint != kWhite;
    auto exact = s.sizes.find({w, h});
    if (exact != s.sizes.end()) {
        exact->second.lastUsed = frame_;
        return tinting ? Tint(s, exact->second, tint) : exact->second.image;
    }
    // A size asked for frame after frame is made exactly; one that changes every frame (a
    // scale animation) borrows the nearest size made, so animations make no textures.
    Sized* nearest = nullptr;
    double nearestDist = 1e30;
    for (auto& [size, t] : s.sizes) {
        const double d = SizeDistance(size, w, h);
        if (d < nearestDist) {
            nearestDist = d;
            nearest = &t;
        }
    }
    bool settled = s.pending[{w, h}].Ask(frame_) >= kSettleFrames;
    bool closeEnough = nearest && nearestDist < kBorrowRange;
    if (nearest && ((closeEnough && !settled) || rasters_ >= kRasterBudget)) {
        nearest->lastUsed = frame_;
        return tinting ? Tint(s, *nearest, tint) : nearest->image;
    }
    s.pending.erase({w, h});
    Sized sized;
    // A small picture (a tile, an icon) keeps its pixels for the tints it may be drawn with; a
    // large one (a backdrop) only when drawn tinted, else its pixels are in its texture alone.
    const bool keep = pretint_ && (tinting || static_cast<long>(w) * h <= kKeepPixelsUpTo);
    sized.image = Rasterise(s, w, h, keep ? &sized.pixels : nullptr);
    if (!sized.image.texture) {
        // A part that cannot be cut is drawn from the whole picture instead (GetRegion).
        if (!s.region)
            LogWarning("sprite '" + s.file.stem().string() + "' cannot be drawn: " + SDL_GetError());
        s.missing = true;
        Free(sized);
        return {};
    }
    sized.lastUsed = frame_;
    Sized& stored = s.sizes[{w, h}] = sized;
    return tinting ? Tint(s, stored, tint) : stored.image;
}

}  // namespace engine::sdl
