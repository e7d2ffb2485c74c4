#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace engine::sdl {

Vec2 PointerMapping::FromWindow(float x, float y) const {
    float sx = windowW > 0 ? static_cast<float>(outputW) / windowW : 1.0f;
    float sy = windowH > 0 ? static_cast<float>(outputH) / windowH : 1.0f;
    return viewport.ToScreen({x * sx, y * sy});
}

Vec2 PointerMapping::FromNormalised(float x, float y) const {
    return viewport.ToScreen({x * outputW, y * outputH});
}

int64_t SdlInput::TouchIdFor(int64_t sdlFinger) {
    for (auto& [f, id] : fingerIds_)
        if (f == sdlFinger) return id;
    fingerIds_.emplace_back(sdlFinger, nextFinger_);
    return nextFinger_++;
}

void SdlInput::BeginFrame(Input& in) {
    mousePressedThisFrame_ = false;
    if (mouseUpPending_) {
        mouseUpPending_ = false;
        in.ReleaseMouse(mouseUpPos_);
    }
    pressedFingersThisFrame_.clear();
    if (!pendingUps_.empty()) {
        std::vector<Touch> touches = in.touches();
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
            if (e.key.repeat == 0 &&
                (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                 e.key.keysym.scancode == SDL_SCANCODE_AC_BACK || e.key.keysym.sym == SDLK_AC_BACK)) {
                in.PressBackKey();
                return true;
            }
            return false;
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
