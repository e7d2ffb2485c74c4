// Pointer, touch and key state for the current frame. The backend (or a test) feeds it before
// each frame; positions are screen pixels with the origin at the bottom left, y up.
#pragma once
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // Primary mouse button.
    bool mouseHeld() const { return mouseHeld_; }
    bool mouseDownThisFrame() const { return mouseDown_; }
    bool mouseUpThisFrame() const { return mouseUp_; }
    Vec2 mousePosition() const { return mousePos_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The platform back key (Escape on a desktop, back on Android) went down this frame.
    bool backKeyDown() const { return backDown_; }
    // Only the first touch is reported when off.
    bool multiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }

    // Feeding, by the backend or a test, before the frame.
    void SetMousePosition(Vec2 p) { mousePos_ = p; }
    void PressMouse(Vec2 p) {
        mousePos_ = p;
        if (!mouseHeld_) mouseDown_ = true;
        mouseHeld_ = true;
    }
    void ReleaseMouse(Vec2 p) {
        mousePos_ = p;
        if (mouseHeld_) mouseUp_ = true;
        mouseHeld_ = false;
    }
    void SetTouches(std::vector<Touch> t) { touches_ = std::move(t); }
    void PressBackKey() { backDown_ = true; }
    // Clears the per-frame edges; called by the tree at the end of each frame.
    void EndFrame() {
        mouseDown_ = mouseUp_ = backDown_ = false;
        // Ended touches vanish, the others rest until moved again.
        std::vector<Touch> kept;
        for (auto t : touches_) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
            t.phase = TouchPhase::Stationary;
            kept.push_back(t);
        }
        touches_.swap(kept);
    }

  private:
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false, backDown_ = false;
    bool multiTouch_ = true;
    Vec2 mousePos_{};
    std::vector<Touch> touches_;
};

}  // namespace engine
