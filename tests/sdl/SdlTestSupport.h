// Shared pieces of the SDL tests: a software canvas to draw a tree into, pixel reading, and
// temporary folders.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/sdl/FontChain.h"
#include "engine/sdl/FontLocator.h"
#include "engine/sdl/TreeRenderer.h"
#include "engine/ui/Elements.h"
#include "persistence/TempDir.h"

namespace sdltest {

// A file's bytes, empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::filesystem::path TestSprites() { return std::filesystem::path(KOLVINA_SDL_TEST_DIR) / "sprites"; }
inline std::filesystem::path GameResources() { return std::filesystem::path(KOLVINA_RESOURCE_DIR); }

struct Rgba {
    int r, g, b, a;
};

// A 540 x 960 software canvas with the font chain, drawing a runtime's tree.
class Canvas {
  public:
    explicit Canvas(std::filesystem::path sprites = TestSprites(), int w = 540, int h = 960) {
        SDL_Init(0);
        TTF_Init();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        fonts_ = std::make_unique<engine::sdl::FontChain>(engine::sdl::FontLocator::FindChain());
        drawer_ = std::make_unique<engine::sdl::TreeRenderer>(renderer_, std::move(sprites), *fonts_);
    }
    ~Canvas() {
        drawer_.reset();
        fonts_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
    }
    // Clears to the background colour and draws the tree.
    void Draw(engine::Runtime& rt, SDL_Color background = {0, 0, 0, 255}) {
        drawer_->NextFrame();
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
        SDL_RenderClear(renderer_);
        drawer_->Draw(rt.tree(), viewport());
        SDL_RenderPresent(renderer_);
    }
    engine::sdl::Viewport viewport() const {
        return engine::sdl::Viewport::Fit(surface_->w, surface_->h, {1080, 1920});
    }
    // Pixel at canvas point (origin bottom-left, y up, canvas units).
    Rgba AtCanvas(engine::Vec2 c) const {
        engine::Vec2 p = viewport().ToPixels(c);
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    Rgba At(int x, int y) const {
        Uint32 v = static_cast<Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
    // Pixels in a canvas rectangle whose colour is within tol of c.
    int CountNear(engine::Vec2 minC, engine::Vec2 maxC, Rgba c, int tol = 24) const {
        engine::Vec2 p0 = viewport().ToPixels({minC.x, maxC.y}), p1 = viewport().ToPixels({maxC.x, minC.y});
        int n = 0;
        for (int y = std::max(0, int(p0.y)); y < std::min(surface_->h, int(p1.y)); ++y)
            for (int x = std::max(0, int(p0.x)); x < std::min(surface_->w, int(p1.x)); ++x) {
                Rgba q = At(x, y);
                if (std::abs(q.r - c.r) <= tol && std::abs(q.g - c.g) <= tol && std::abs(q.b - c.b) <= tol)
                    ++n;
            }
        return n;
    }
    engine::sdl::TreeRenderer& drawer() { return *drawer_; }
    engine::sdl::FontChain& fonts() { return *fonts_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::sdl::FontChain> fonts_;
    std::unique_ptr<engine::sdl::TreeRenderer> drawer_;
};

inline bool Near(Rgba a, Rgba b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// A node under parent (the root when null) centred at pos from the parent's pivot, size w x h.
inline engine::Node* MakeNode(engine::Runtime& rt, const char* name, engine::Vec2 pos, engine::Vec2 size,
                              engine::Node* parent = nullptr) {
    engine::Node* n = rt.tree().CreateNode(name, parent);
    n->anchoredPosition = pos;
    n->SetSize(size);
    return n;
}
inline engine::Picture* Paint(engine::Node* n, const std::string& sprite, engine::Color c) {
    auto* p = n->AddComponent<engine::Picture>();
    p->sprite = sprite;
    p->color = c;
    return p;
}
inline engine::Label* Text(engine::Node* n, const std::string& text, engine::Color c, float size) {
    auto* l = n->AddComponent<engine::Label>();
    l->text = text;
    l->color = c;
    l->fontSize = size;
    return l;
}

// Sets (or, with nullptr, unsets) an environment variable for the scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// A fresh empty folder under the system's temporary folder, removed when the object goes.
using TempDir = ::TempDir;

}  // namespace sdltest
