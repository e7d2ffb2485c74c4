#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine::sdl {

namespace {
std::optional<Key> KeyOf(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_Q:
            return Key::Q;
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_E:
            return Key::E;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_KP_7:
            return Key::Pad7;
        case SDL_SCANCODE_KP_8:
            return Key::Pad8;
        case SDL_SCANCODE_KP_9:
            return Key::Pad9;
        case SDL_SCANCODE_KP_1:
            return Key::Pad1;
        case SDL_SCANCODE_KP_2:
            return Key::Pad2;
        case SDL_SCANCODE_KP_3:
            return Key::Pad3;
        case SDL_SCANCODE_1:
            return Key::Digit1;
        case SDL_SCANCODE_2:
            return Key::Digit2;
        case SDL_SCANCODE_3:
            return Key::Digit3;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_F1:
            return Key::Help;
        default:
            return std::nullopt;
    }
}

// The D-pad shares the arrow keys' values, so code reading Key::Up need not know the device. The
// back button has no Key here; Handle deals with it.
std::optional<Key> KeyOfPadButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::Right;
        case SDL_CONTROLLER_BUTTON_A:
            return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::PadB;
        case SDL_CONTROLLER_BUTTON_X:
            return Key::PadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::PadY;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return Key::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return Key::PadRightShoulder;
        default:
            return std::nullopt;
    }
}
}  // namespace

// Example: (0.7, 0.7) is right and down in SDL's axes, so a is 135 degrees, or 2.25 sixths, which
// rounds to 2, down-right.
int SdlInput::StickDirection(float x, float y) {
    // A third of the range: a resting stick drifts, a pushed one is well beyond.
    constexpr float kDeadZone = 0.35f;
    // Measured on both axes together: (0.3, 0.3) has length 0.42 and counts, though neither axis
    // reaches the limit alone.
    if (std::hypot(x, y) < kDeadZone) return -1;
    // Clockwise from up, in sixths of a turn centred on the board's directions: up, up-right,
    // down-right, down, down-left, up-left.
    float a = std::atan2(x, -y);  // 0 up, positive to the right
    constexpr float kSixth = 3.14159265f / 3.0f;
    int k = static_cast<int>(std::lround(a / kSixth));
    // The rounded value runs from -3 to 3 and % keeps the sign in C++, hence the added 6: -1
    // becomes 5 (up-left), and -3 and 3 both become 3 (down).
    return ((k % 6) + 6) % 6;
}

Vec2 PointerMapping::FromWindow(float x, float y) const {
    float sx = windowW > 0 ? static_cast<float>(outputW) / static_cast<float>(windowW) : 1.0f;
    float sy = windowH > 0 ? static_cast<float>(outputH) / static_cast<float>(windowH) : 1.0f;
    return viewport.ToScreen({x * sx, y * sy});
}

Vec2 PointerMapping::FromNormalised(float x, float y) const {
    return viewport.ToScreen({x * static_cast<float>(outputW), y * static_cast<float>(outputH)});
}

// Gives a finger the number it already has, or the next unused one. Numbers only count up, so a
// later touch is not mistaken for an earlier one even if SDL reuses its finger id.
int64_t SdlInput::TouchIdFor(int64_t sdlFinger) {
    for (auto& [f, id] : fingerIds_)
        if (f == sdlFinger) return id;
    fingerIds_.emplace_back(sdlFinger, nextFinger_);
    return nextFinger_++;
}

void SdlInput::BeginFrame(Input& in) {
    // Cleared before the new events, so a button pressed in an earlier frame is released at once
    // when its release arrives.
    mousePressedThisFrame_ = false;
    if (mouseUpPending_) {
        mouseUpPending_ = false;
        in.ReleaseMouse(mouseUpPos_);
    }
    pressedFingersThisFrame_.clear();
    if (!pendingUps_.empty()) {
        std::vector<Touch> touches = in.touches();
        // A held release whose finger is no longer in the list is dropped without effect.
        for (const auto& up : pendingUps_)
            for (auto& t : touches)
                if (t.fingerId == up.finger) {
                    t.phase = TouchPhase::Ended;
                    t.position = up.pos;
                }
        pendingUps_.clear();
        in.SetTouches(std::move(touches));
    }
}

bool SdlInput::Handle(const SDL_Event& e, Input& in, const PointerMapping& map) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            in.SetShiftHeld((e.key.keysym.mod & KMOD_SHIFT) != 0);
            bool down = e.type == SDL_KEYDOWN;
            bool handled = false;
            if (down && e.key.repeat == 0 &&
                (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                 e.key.keysym.scancode == SDL_SCANCODE_AC_BACK || e.key.keysym.sym == SDLK_AC_BACK)) {
                in.PressBackKey();
                handled = true;
            }
            // Z alone does nothing; with Ctrl it is the undo key (let go with either).
            if (e.key.keysym.scancode == SDL_SCANCODE_Z && e.key.repeat == 0) {
                if (down && (e.key.keysym.mod & KMOD_CTRL) != 0)
                    in.PressKey(Key::Undo);
                else if (!down)
                    in.ReleaseKey(Key::Undo);
                handled = true;
            }
            // Held keys repeat in the game's own rhythm, not the system's.
            if (auto k = KeyOf(e.key.keysym.scancode); k && e.key.repeat == 0) {
                if (down)
                    in.PressKey(*k);
                else
                    in.ReleaseKey(*k);
                handled = true;
            }
            return handled;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) return true;
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            bool known =
                std::any_of(pads_.begin(), pads_.end(), [&](const auto& p) { return p.first == id; });
            if (known)
                SDL_GameControllerClose(pad);  // opened before: SDL counts the opens
            else
                pads_.emplace_back(id, pad);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(pads_.begin(), pads_.end(),
                                   [&](const auto& p) { return p.first == e.cdevice.which; });
            if (it == pads_.end()) return true;
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            // A pad pulled out mid-press lets go of everything it held.
            for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::PadA, Key::PadB, Key::PadX,
                          Key::PadY, Key::PadLeftShoulder, Key::PadRightShoulder})
                in.ReleaseKey(k);
            stickX_ = stickY_ = 0;
            in.SetStickDirection(-1);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            Uint8 b = e.cbutton.button;
            if (down && (b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_BACK)) {
                in.SetLastDevice(InputDevice::Pad);
                in.PressBackKey();
            }
            if (auto k = KeyOfPadButton(b)) {
                if (down)
                    in.PressKey(*k, InputDevice::Pad);
                else
                    in.ReleaseKey(*k);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            float v = static_cast<float>(e.caxis.value) / 32767.0f;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stickX_ = v;
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stickY_ = v;
            else
                return true;
            in.SetStickDirection(StickDirection(stickX_, stickY_));
            return true;
        }
        case SDL_MOUSEMOTION:
            if (touchMode_) return false;
            in.SetMousePosition(
                map.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (touchMode_ || e.button.button != SDL_BUTTON_LEFT) return false;
            mouseUpPending_ = false;
            in.PressMouse(map.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            mousePressedThisFrame_ = true;
            return true;
        case SDL_MOUSEBUTTONUP: {
            if (touchMode_ || e.button.button != SDL_BUTTON_LEFT) return false;
            Vec2 p = map.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (mousePressedThisFrame_) {
                mouseUpPending_ = true;
                mouseUpPos_ = p;
                in.SetMousePosition(p);
            } else {
                in.ReleaseMouse(p);
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!touchMode_) return false;
            Vec2 p = map.FromNormalised(e.tfinger.x, e.tfinger.y);
            int64_t sdlFinger = static_cast<int64_t>(e.tfinger.fingerId);
            std::vector<Touch> touches = in.touches();
            int id = static_cast<int>(TouchIdFor(sdlFinger));
            auto it = std::find_if(touches.begin(), touches.end(),
                                   [&](const Touch& t) { return t.fingerId == id; });
            if (e.type == SDL_FINGERDOWN) {
                if (it != touches.end()) return true;
                bool othersDown = std::any_of(touches.begin(), touches.end(), [](const Touch& t) {
                    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
                });
                if (!in.multiTouchEnabled() && othersDown) return true;  // only the first finger counts
                touches.push_back(Touch{id, p, TouchPhase::Began});
                pressedFingersThisFrame_.push_back(id);
            } else {
                if (it == touches.end()) return true;  // a finger we are not following
                bool begunNow = std::find(pressedFingersThisFrame_.begin(), pressedFingersThisFrame_.end(),
                                          id) != pressedFingersThisFrame_.end();
                if (e.type == SDL_FINGERMOTION) {
                    it->position = p;
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                } else if (begunNow) {
                    it->position = p;
                    pendingUps_.push_back(PendingUp{id, p});
                } else {
                    it->position = p;
                    it->phase = TouchPhase::Ended;
                }
                if (e.type == SDL_FINGERUP)
                    fingerIds_.erase(std::remove_if(fingerIds_.begin(), fingerIds_.end(),
                                                    [&](const auto& f) { return f.first == sdlFinger; }),
                                     fingerIds_.end());
            }
            in.SetTouches(std::move(touches));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine::sdl
