// Drives a running program through its window's input path: SDL mouse and key events pushed on
// the queue, one frame stepped at a time.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/GameComponents.h"
#include "app/GameInfo.h"
#include "engine/core/Node.h"
#include "engine/sdl/SdlApp.h"

namespace sdltest {

// The game as the program runs it, in a window on the test's video driver, saving under dataDir.
inline engine::sdl::SdlAppConfig GameWindowConfig(const std::filesystem::path& dataDir) {
    engine::sdl::SdlAppConfig cfg;
    cfg.app = KolvinaInfo();
    cfg.options.headless = false;  // a window, with its event queue
    cfg.options.dataDir = dataDir.string();
    cfg.registerComponents = RegisterGameComponents;
    return cfg;
}

// The program with no scene, for tests that build their own tree, saving under dataDir.
inline engine::sdl::SdlAppConfig SceneLessConfig(const std::filesystem::path& dataDir,
                                                 bool headless = false) {
    engine::sdl::SdlAppConfig cfg;
    cfg.app = KolvinaInfo();
    cfg.options.headless = headless;
    cfg.options.dataDir = dataDir.string();
    cfg.scene = "";
    return cfg;
}

class WindowSession {
  public:
    explicit WindowSession(engine::sdl::SdlApp& app) : app_(app) {}

    // Window pixel at the centre of a node.
    SDL_Point PixelOf(engine::Node* n) const {
        const engine::Vec2 size = n->Size();
        const engine::Vec2 centre{(0.5f - n->pivot.x) * size.x, (0.5f - n->pivot.y) * size.y};
        engine::Vec2 p = app_.viewport().ToPixels(n->WorldTransform().Apply(centre));
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    void Mouse(Uint32 type, SDL_Point p) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = p.x;
            e.motion.y = p.y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = p.x;
            e.button.y = p.y;
        }
        SDL_PushEvent(&e);
    }
    // Presses and releases over a node, a frame each, then lets the switch complete.
    void Click(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        SDL_Point p = PixelOf(n);
        Mouse(SDL_MOUSEMOTION, p);
        Mouse(SDL_MOUSEBUTTONDOWN, p);
        ASSERT_TRUE(app_.Step());
        Mouse(SDL_MOUSEBUTTONUP, p);
        ASSERT_TRUE(app_.Step());
        Steps(2);
    }
    void Escape() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
    }
    // Presses and releases a key, with the modifiers held, a frame each.
    void Key(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        ASSERT_TRUE(app_.Step());
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        ASSERT_TRUE(app_.Step());
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app_.Step());
    }
    // Frames until pred holds, at most n.
    bool StepUntil(const std::function<bool()>& pred, int n) {
        for (int i = 0; i < n && !pred(); ++i)
            if (!app_.Step()) return false;
        return pred();
    }

  private:
    engine::sdl::SdlApp& app_;
};

}  // namespace sdltest
