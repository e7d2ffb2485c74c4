// Turns SDL's pointer, touch, key and game-controller events into the engine's per-frame input:
// the mouse in mouse mode, fingers in touch mode, Escape, the back key and a pad's B and back
// buttons as the platform back key. Pads plugged in or out while running are opened and closed
// here. Positions are the game's screen pixels (the viewport's, origin bottom-left, y up).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Input.h"
#include "engine/sdl/Viewport.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {
enum class Key;
}

namespace engine::sdl {

// How window coordinates map onto the viewport.
struct PointerMapping {
    Viewport viewport;
    int windowW = 0, windowH = 0;  // window size in points (mouse coordinates)
    int outputW = 0, outputH = 0;  // renderer output in pixels
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromNormalised(float x, float y) const;  // finger positions, 0..1 of the window
};

class SdlInput {
  public:
    explicit SdlInput(bool touchMode) : touchMode_(touchMode) {}
    bool touchMode() const { return touchMode_; }

    // Before the events of a frame: applies releases held back from the previous frame.
    void BeginFrame(Input& in);
    // Returns true when the event was input for the game.
    bool Handle(const SDL_Event& e, Input& in, const PointerMapping& map);

    // The board direction (0 up, then clockwise) a stick held at (x, y) points to, y down as SDL
    // reports it; -1 inside the dead zone.
    static int StickDirection(float x, float y);
    int openPads() const { return static_cast<int>(pads_.size()); }

  private:
    struct PendingUp {
        int64_t finger;
        Vec2 pos;
    };
    int64_t TouchIdFor(int64_t sdlFinger);

    bool touchMode_;
    // A press and its release within one frame: the release waits a frame so the press is seen.
    bool mousePressedThisFrame_ = false;
    bool mouseUpPending_ = false;
    Vec2 mouseUpPos_{};
    std::vector<int64_t> pressedFingersThisFrame_;
    std::vector<PendingUp> pendingUps_;
    std::vector<std::pair<int64_t, int>> fingerIds_;  // SDL finger -> engine fingerId
    int nextFinger_ = 0;
    std::vector<std::pair<int32_t, _SDL_GameController*>> pads_;  // instance id -> open pad
    float stickX_ = 0, stickY_ = 0;
};

}  // namespace engine::sdl
