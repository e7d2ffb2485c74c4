// Pointer, touch, key and game-pad state for the current frame. The backend (or a test) feeds it
// before each frame; positions are screen pixels with the origin at the bottom left, y up.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{};
    TouchPhase phase = TouchPhase::Began;
};

// The keys and pad buttons the game reads (no text input). The pad's d-pad presses the arrow keys.
enum class Key {
    Up,
    Down,
    Left,
    Right,
    Q,
    W,
    E,
    A,
    S,
    D,
    Pad7,
    Pad8,
    Pad9,
    Pad1,
    Pad2,
    Pad3,
    Digit1,
    Digit2,
    Digit3,
    Space,
    Enter,
    Escape,
    Tab,
    PadA,
    PadB,
    PadX,
    PadY,
    PadLeftShoulder,
    PadRightShoulder,
    Help,  // F1: the controls sheet
    Undo,  // Ctrl+Z
    Count
};

// The device the player used last: it decides whether the board cursor and the focus ring show.
enum class InputDevice { Pointer, Keyboard, Pad };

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

    // Keys and pad buttons: held now, and the edges of this frame.
    bool KeyHeld(Key k) const { return keys_[Index(k)].held; }
    bool KeyDownThisFrame(Key k) const { return keys_[Index(k)].down; }
    bool KeyUpThisFrame(Key k) const { return keys_[Index(k)].up; }
    bool shiftHeld() const { return shift_; }
    // Direction of the pad's left stick, snapped by the backend: one of the board's six
    // directions (0 up, then clockwise), or -1 when the stick rests.
    int stickDirection() const { return stickDirection_; }
    InputDevice lastDevice() const { return lastDevice_; }
    // While captured (a chain held from the keys), the back key does not reach the screens; the
    // Escape key's own edge still does.
    void SetBackKeyCaptured(bool on) { backCaptured_ = on; }
    bool backKeyCaptured() const { return backCaptured_; }

    // Feeding, by the backend or a test, before the frame.
    void SetMousePosition(Vec2 p) {
        mousePos_ = p;
        lastDevice_ = InputDevice::Pointer;
    }
    void PressMouse(Vec2 p) {
        lastDevice_ = InputDevice::Pointer;
        mousePos_ = p;
        if (!mouseHeld_) mouseDown_ = true;
        mouseHeld_ = true;
    }
    void ReleaseMouse(Vec2 p) {
        mousePos_ = p;
        if (mouseHeld_) mouseUp_ = true;
        mouseHeld_ = false;
    }
    void SetTouches(std::vector<Touch> t) {
        if (!t.empty()) lastDevice_ = InputDevice::Pointer;
        touches_ = std::move(t);
    }
    void PressBackKey() {
        if (!backCaptured_) backDown_ = true;
    }
    void PressKey(Key k, InputDevice from = InputDevice::Keyboard) {
        lastDevice_ = from;
        KeyState& s = keys_[Index(k)];
        if (!s.held) s.down = true;
        s.held = true;
    }
    void ReleaseKey(Key k) {
        KeyState& s = keys_[Index(k)];
        if (s.held) s.up = true;
        s.held = false;
    }
    void SetShiftHeld(bool on) { shift_ = on; }
    void SetStickDirection(int k) {
        if (k >= 0 && k != stickDirection_) lastDevice_ = InputDevice::Pad;
        stickDirection_ = k;
    }
    void SetLastDevice(InputDevice d) { lastDevice_ = d; }
    // Clears the per-frame edges; called by the tree at the end of each frame.
    void EndFrame() {
        mouseDown_ = mouseUp_ = backDown_ = false;
        for (auto& k : keys_) k.down = k.up = false;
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
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    static size_t Index(Key k) { return static_cast<size_t>(k); }

    std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
    bool shift_ = false, backCaptured_ = false;
    int stickDirection_ = -1;
    InputDevice lastDevice_ = InputDevice::Pointer;
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false, backDown_ = false;
    bool multiTouch_ = true;
    Vec2 mousePos_{};
    std::vector<Touch> touches_;
};

}  // namespace engine
