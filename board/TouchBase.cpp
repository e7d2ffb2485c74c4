#include "board/TouchBase.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"

using engine::Vec3;

void TouchBase::Load(const nlohmann::json& data) { touchPoint = data.value("touchPoint", touchPoint); }

bool TouchBase::UsesMouse() {
    // Any desktop build has a mouse and no touch screen: touch mode would leave it unplayable.
    return engine::rt().platform().desktop;
}

void TouchBase::InvokeUpdate(float /*timDelta*/) {
    auto& rt = engine::rt();
    const engine::Input& in = rt.input();
    if (UsesMouse()) {
        // Nothing to report without a press: skip the interface hit test.
        if (!in.mouseHeld() && !touchStarted) return;
        // Leaves touchStarted set, so a release over the interface is reported on the first later
        // poll with the pointer off it.
        if (rt.tree().IsPointerOverUI()) return;
        if (in.mouseHeld()) {
            touchStarted = true;
            engine::Vec2 m = in.mousePosition();
            Vec3 p{m.x, m.y, 0};
            // A held button reports a move on each poll, even when the mouse is still.
            TouchEvent(in.mouseDownThisFrame() ? TouchBaseType::TouchBegan : TouchBaseType::TouchMove, p);
        } else if (touchStarted) {
            touchStarted = false;
            engine::Vec2 m = in.mousePosition();
            TouchEvent(TouchBaseType::TouchFinished, Vec3{m.x, m.y, 0});
        }
        return;
    }
    // Fingers after the first are ignored.
    if (in.touchCount() < 1) return;
    const engine::Touch& t = in.touches().front();
    Vec3 p{t.position.x, t.position.y, 0};
    switch (t.phase) {
        case engine::TouchPhase::Began:
            TouchEvent(TouchBaseType::TouchBegan, p);
            break;
        case engine::TouchPhase::Moved:
            TouchEvent(TouchBaseType::TouchMove, p);
            break;
        case engine::TouchPhase::Ended:
        // A touch the system takes away still ends, so the listener is not left with an open one.
        case engine::TouchPhase::Canceled:
            TouchEvent(TouchBaseType::TouchFinished, p);
            break;
        case engine::TouchPhase::Stationary:
            break;
    }
}

void TouchBase::ActiveOnTouched(int index, TouchBaseType touchType, Vec3 point) {
    if (onTouched) onTouched(index, touchType, point);
}

void TouchBase::ActiveOnLongTap(TouchBaseType touchType, Vec3 point) {
    if (onLongTap) onLongTap(touchType, point);
}

void TouchBase::ActiveOnGesture(TouchBaseType touchType, ArrowType arrowType, Vec3 touchPos) {
    if (onGesture) onGesture(touchType, arrowType, touchPos);
}

void TouchBase::TouchEvent(TouchBaseType type, Vec3 point) {
    // The index is 0 for mouse, finger and key cursor alike; calling an empty std::function would
    // throw, hence the test.
    if (onTouched) onTouched(0, type, point);
}

void TouchBase::AddTouchPoint(Vec3 pos) {
    if (touchPoint.empty()) return;
    engine::Node* marker = tree().Instantiate(touchPoint, &node());
    if (!marker) return;
    // The marker is a child of this node, so pos is read in its local space.
    marker->SetLocalPosition({pos.x, pos.y, -9});
}

engine::JsonShape TouchBase::DataShape() const {
    return engine::JsonShape::Object({{"touchPoint", engine::JsonShape::String()}});
}
