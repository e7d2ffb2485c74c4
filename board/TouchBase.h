// Touch source of the board: polled once per frame by the board's frame step, it reads the mouse
// (desktop builds) or the first touch (phones) and reports begin, move or end to one listener.
#pragma once
#include <functional>
#include <string>

#include "board/ArrowType.h"
#include "board/TouchBaseType.h"
#include "engine/base/Math.h"
#include "engine/core/Component.h"

class TouchBase : public engine::Component {
  public:
    using OnTouched = std::function<void(int index, TouchBaseType touchType, engine::Vec3 touchPos)>;
    using OnLongTap = std::function<void(TouchBaseType touchType, engine::Vec3 touchPos)>;
    using OnGesture =
        std::function<void(TouchBaseType touchType, ArrowType arrowType, engine::Vec3 touchPos)>;

    std::string touchPoint;  // template of the marker AddTouchPoint copies
    OnTouched onTouched;
    OnLongTap onLongTap;
    OnGesture onGesture;
    bool touchStarted = false;  // mouse mode: the button was held in the previous polled frame
    engine::Vec3 cachePoint{};
    engine::Vec3 additionLen{};
    float additionTime = 0;

    void Load(const nlohmann::json& data) override;
    engine::JsonShape DataShape() const override;
    bool WantsFrame() const override { return false; }

    // Polls the input once and reports what happened. timDelta is not used.
    void InvokeUpdate(float timDelta);
    void RegistTouchFunc(OnTouched callFunc) { onTouched = std::move(callFunc); }
    void RegistLongTapFunc(OnLongTap callFunc) { onLongTap = std::move(callFunc); }
    void RegistArrowTapFunc(OnGesture callFunc) { onGesture = std::move(callFunc); }
    void ActiveOnTouched(int index, TouchBaseType touchType, engine::Vec3 point);
    void ActiveOnLongTap(TouchBaseType touchType, engine::Vec3 point);
    void ActiveOnGesture(TouchBaseType touchType, ArrowType arrowType, engine::Vec3 touchPos);
    void TouchEvent(TouchBaseType type, engine::Vec3 point);
    // Places a copy of the touchPoint marker at pos, in front of the board.
    void AddTouchPoint(engine::Vec3 pos);

    // Mouse mode on desktop builds, touch mode on phones.
    static bool UsesMouse();
};
