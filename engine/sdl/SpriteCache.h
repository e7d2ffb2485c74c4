// Sprite textures rasterised from SVG files (or loaded from PNG) once per pixel size and kept
// while they are drawn. A missing sprite gives nullptr and one log line.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdl/SpritePrefetch.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine::sdl {

class SpriteCache {
  public:
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path folder);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    struct Image {
        SDL_Texture* texture = nullptr;  // nullptr when the sprite is missing
        int w = 0, h = 0;                // pixels of the texture
        bool opaque = false;             // every pixel fully opaque: can be copied without blending
        bool tinted = false;             // the tint is in the pixels: draw it untinted
        bool part = false;               // a part of the picture (GetRegion): drawn where the part shows
    };
    static constexpr uint32_t kWhite = 0xFFFFFF;
    // No texture is made larger a side: a larger size is drawn from one this size, enlarged.
    static constexpr int kMaxSide = 4096;
    // The sprite rasterised at exactly w x h pixels, so drawing it needs no scaling. While the
    // size is still changing (an animation), or over this frame's rasterising budget, the
    // nearest size already made stands in, drawn scaled.
    // With pretinting on, a tint (0xRRGGBB) other than white gives a copy with the colour
    // multiplied into its pixels, kept like the sizes.
    Image Get(const std::string& name, int w, int h, uint32_t tint = kWhite);
    // Only the part [x, x + w) x [y, y + h) of the sprite stretched to fullW x fullH, made exactly,
    // kept like a size: for a picture grown past the window, of which the window shows a part.
    // While a new part's size is still changing (a window resized), the picture's last part stands
    // in, as the nearest size does for Get. A gathering notes the part. A bitmap, or a file no part
    // can be cut from, gives the whole picture (part false).
    Image GetRegion(const std::string& name, int fullW, int fullH, int x, int y, int w, int h,
                    uint32_t tint = kWhite);
    // For renderers that tint slowly (software): bake tints into the pixels instead.
    void SetPretint(bool on) { pretint_ = on; }
    // The pixel format of what the textures are drawn into: opaque pictures made from now on are
    // made in it (unblended, copied row by row), when it is one of 32-bit pixels without alpha
    // that the renderer takes; otherwise, as by default, ARGB like the rest.
    void SetOpaqueFormat(uint32_t format);
    uint32_t opaqueFormat() const { return opaqueFormat_; }
    bool Exists(const std::string& name);
    // Starts a frame: sizes unused for `keepFrames` frames are freed, and a size that a newer
    // size of the same sprite replaced after kSupersededFrames.
    void NextFrame(int keepFrames = 120);
    static constexpr int kSupersededFrames = 20;
    // Frees every size and tinted copy of a drawn SVG not asked for since the last NextFrame:
    // for a picture that has stopped changing, which shows nothing else. Bitmaps stay.
    void ReleaseUnused();
    // Bytes of sizes and tinted copies the last frame did not draw that may stay (NextFrame lets
    // the least recently drawn go first): one window's picture, kMinUnseenBudget at least.
    size_t unseenBudget() const;
    static constexpr size_t kMinUnseenBudget = 1024 * 1024;
    void Clear();
    // Between these, Get only notes the new sprites asked for (and gives nothing); EndGathering
    // draws them all at once on as many threads as there are processors, taking those `ready`
    // has drawn already, and says what they were, largest first. A first frame's sprites are
    // all new: a walk that gathers them, then the frame, draws them in parallel.
    void BeginGathering();
    std::vector<SpritePrefetch::Entry> EndGathering(SpritePrefetch* ready = nullptr);
    int rastersThisFrame() const { return rasters_; }
    // Of the last gathering's sprites, those drawn ahead.
    int gatheredAhead() const { return ahead_; }
    size_t textureCount() const;
    // Bytes of the pixel copies kept to make tinted copies from.
    size_t keptPixelBytes() const;
    // Bytes of the textures' pixels, tinted copies included.
    size_t textureBytes() const;

  private:
    struct Tinted {
        Image image;
        long lastUsed = 0;
    };
    struct Sized {
        Image image;
        // Kept while pretinting, to make tinted copies from: for a small size from the start, for
        // a large one once it is drawn tinted.
        SDL_Surface* pixels = nullptr;
        long lastUsed = 0;
        std::map<uint32_t, Tinted> tints;
    };
    static void Free(Sized& s);
    void KeepUnseenWithinBudget();
    struct Pending {
        long lastAsked = 0;
        int frames = 0;  // consecutive frames it was asked for
        // Asked for in this frame: the frames in a row it has been, this one counted once.
        int Ask(long frame) {
            frames = lastAsked == frame - 1 ? frames + 1 : (lastAsked == frame ? frames : 1);
            lastAsked = frame;
            return frames;
        }
    };
    struct Sprite {
        bool missing = false;
        bool vector = true;
        std::filesystem::path file;
        int naturalW = 0, naturalH = 0;
        std::map<std::pair<int, int>, Sized> sizes;
        std::map<std::pair<int, int>, Pending> pending;  // sizes asked for but not made yet
        // A part of another sprite (GetRegion): the whole picture's size and where the part starts.
        bool region = false;
        int fullW = 0, fullH = 0, regionX = 0, regionY = 0;
        // Of a whole picture: the key of its part made or drawn last.
        std::string lastPart;
    };
    Image GetSized(Sprite& s, int w, int h, uint32_t tint);
    Sprite& Lookup(const std::string& name);
    // The sprite's ARGB pixels at exactly w x h, or nullptr.
    SDL_Surface* RasterisePixels(Sprite& s, int w, int h);
    // The same from any thread.
    static SDL_Surface* PixelsAt(const std::filesystem::path& file, int naturalW, int naturalH, int w, int h);
    Image Rasterise(Sprite& s, int w, int h, SDL_Surface** keep);
    Image Tint(Sprite& s, Sized& base, uint32_t tint);

    SDL_Renderer* renderer_;
    std::filesystem::path folder_;
    std::map<std::string, Sprite> sprites_;
    long frame_ = 0;
    int rasters_ = 0;
    bool pretint_ = false;
    uint32_t opaqueFormat_;
    struct Gathered {
        std::string name;
        Sprite* sprite;
        int w, h;
        uint32_t tint;
    };
    bool gathering_ = false;
    int ahead_ = 0;
    std::vector<Gathered> gathered_;
};

}  // namespace engine::sdl
