// Text textures by (text, pixel size, weight, alignment), kept while they are drawn and freed
// a while after they were last used, so a label is rendered again only when its text changes.
#pragma once
#include <map>
#include <string>
#include <tuple>

#include "engine/sdl/FontChain.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class TextCache {
  public:
    struct Text {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;   // pixels of the texture
        int pixelSize = 0;  // the size it was rendered at (draw it scaled by asked / this)
    };
    TextCache(SDL_Renderer* renderer, FontChain& fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture for the text at a pixel size (white; tint it when drawing). While the size is
    // still changing (an animation), or over this frame's rendering budget, the nearest size of
    // the same text stands in, drawn scaled. texture is nullptr for empty text.
    Text Get(const std::string& utf8, int pixelSize, bool bold, LineAlign align);
    // How a text is set in a box of boxW x boxH pixels (0: unbounded) at pixelSize: the text
    // with its line breaks and the pixel size to draw it at. Too wide, it gets smaller, down to
    // floorSize; wrapping, it is broken into lines first and gets smaller while they are too
    // tall. Kept like the textures, by the text and the box's proportions to the size.
    struct Setting {
        std::string text;
        int pixelSize = 0;
        bool fits = true;  // false: even at floorSize it is larger than the box
    };
    Setting Layout(const std::string& utf8, int pixelSize, bool bold, int boxW, int boxH, bool wrap,
                   int floorSize);
    // Starts a frame: entries unused for `keepFrames` frames are freed, and a size of a text
    // that a newer size of it replaced after kSupersededFrames. Of the textures the last frame
    // did not draw, the least recently drawn go while they hold more than unseenBudget() bytes:
    // a label that counts makes a new text every frame, and a screen left keeps its texts.
    void NextFrame(int keepFrames = 120);
    static constexpr int kSupersededFrames = 20;
    // Frees every texture and setting not asked for since the last NextFrame: for a picture
    // that has stopped changing, which shows nothing else.
    void ReleaseUnused();
    void Clear();
    size_t size() const { return entries_.size(); }
    // Bytes of the kept textures' pixels.
    size_t textureBytes() const;
    // Bytes of textures not drawn in the last frame that may stay: a quarter of the output's
    // pixels (a quarter of the window's picture), but kMinUnseenBudget at least.
    size_t unseenBudget() const;
    static constexpr size_t kMinUnseenBudget = 256 * 1024;
    int rendersThisFrame() const { return renders_; }

  private:
    using Key = std::tuple<std::string, bool, int, int>;  // text, bold, align, pixel size
    struct Entry {
        Text text;
        long lastUsed = 0;
        bool superseded = false;
    };
    static bool SameText(const Key& a, const Key& b);
    static size_t Bytes(const Text& t);
    SDL_Renderer* renderer_;
    FontChain& fonts_;
    struct Pending {
        long lastAsked = 0;
        int frames = 0;
    };
    std::map<Key, Entry> entries_;
    std::map<Key, Pending> pending_;  // sizes asked for but not rendered yet
    using LayoutKey = std::tuple<std::string, bool, bool, int, int, int, int>;
    struct LayoutEntry {
        Setting setting;
        long lastUsed = 0;
    };
    std::map<LayoutKey, LayoutEntry> layouts_;
    long frame_ = 0;
    int renders_ = 0;
};

}  // namespace engine::sdl
