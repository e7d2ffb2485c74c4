// Sprite textures rasterised from SVG files (or loaded from PNG) once per pixel size and kept
// while they are drawn. A missing sprite gives nullptr and one log line.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class SpriteCache {
  public:
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path folder);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The sprite for a w x h pixel rectangle: exact, or a cached one up to a few percent larger,
    // or (over this frame's rasterising budget) the nearest cached one. nullptr when missing.
    SDL_Texture* Get(const std::string& name, int w, int h);
    bool Exists(const std::string& name);
    // Starts a frame: sizes unused for `keepFrames` frames are freed.
    void NextFrame(int keepFrames = 180);
    void Clear();
    int rastersThisFrame() const { return rasters_; }
    size_t textureCount() const;

  private:
    struct Sized {
        SDL_Texture* texture = nullptr;
        long lastUsed = 0;
    };
    struct Sprite {
        bool missing = false;
        bool vector = true;
        std::filesystem::path file;
        int naturalW = 0, naturalH = 0;
        std::map<std::pair<int, int>, Sized> sizes;
    };
    Sprite& Lookup(const std::string& name);
    SDL_Texture* Rasterise(Sprite& s, int w, int h);

    SDL_Renderer* renderer_;
    std::filesystem::path folder_;
    std::map<std::string, Sprite> sprites_;
    long frame_ = 0;
    int rasters_ = 0;
};

}  // namespace engine::sdl
