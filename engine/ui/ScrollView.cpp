#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Below this the content and the view count as the same length: there is nothing to scroll.
constexpr float kSameLength = 0.001f;

}  // namespace

void ScrollView::Load(const nlohmann::json& d) {
    contentPath_ = d.value("content", contentPath_);
    vertical = d.value("vertical", vertical);
    horizontal = d.value("horizontal", horizontal);
}

void ScrollView::OnCreate() {
    Node* c = contentPath_.empty() ? nullptr : node().Find(contentPath_);
    if (c && c != &node()) content = c;
}

void ScrollView::OnShow() { reported_ = false; }

void ScrollView::OnHide() {
    dragging_ = false;
    reported_ = false;
}

void ScrollView::OnFrame() {
    Drag();
    ReportChange();
}

bool ScrollView::Measure(Layout& out) const {
    Node* c = content.get();
    Node* parent = c ? c->parent() : nullptr;
    if (!parent) return false;
    // Both rectangles are taken in the content's parent space, where its anchored position lives,
    // so a change of that position moves the content's span by the same amount.
    const Affine viewToParent = parent->WorldTransform().Inverse() * node().WorldTransform();
    auto spans = [](const Affine& m, const Node& n, Span& x, Span& y) {
        const Vec2 s = n.Size();
        const Vec2 a = m.Apply({-n.pivot.x * s.x, -n.pivot.y * s.y});
        const Vec2 b = m.Apply({(1 - n.pivot.x) * s.x, (1 - n.pivot.y) * s.y});
        x = {std::min(a.x, b.x), std::max(a.x, b.x)};
        y = {std::min(a.y, b.y), std::max(a.y, b.y)};
    };
    spans(viewToParent, node(), out.viewX, out.viewY);
    spans(c->LocalTransform(), *c, out.contentX, out.contentY);
    return true;
}

Vec2 ScrollView::NormalizedPosition() const {
    Vec2 pos{0, 1};
    Layout l;
    if (!Measure(l)) return pos;
    const float hiddenX = l.contentX.Length() - l.viewX.Length();
    const float hiddenY = l.contentY.Length() - l.viewY.Length();
    if (std::abs(hiddenX) > kSameLength) pos.x = (l.viewX.min - l.contentX.min) / hiddenX;
    if (std::abs(hiddenY) > kSameLength) pos.y = 1 - (l.contentY.max - l.viewY.max) / hiddenY;
    return pos;
}

void ScrollView::SetNormalizedPosition(Vec2 pos) {
    Layout l;
    if (!Measure(l)) return;
    Node& c = *content.get();
    if (horizontal) {
        const float want = pos.x * (l.contentX.Length() - l.viewX.Length());
        c.anchoredPosition.x -= want - (l.viewX.min - l.contentX.min);
    }
    if (vertical) {
        const float want = (1 - pos.y) * (l.contentY.Length() - l.viewY.Length());
        c.anchoredPosition.y += want - (l.contentY.max - l.viewY.max);
    }
}

void ScrollView::Clamp() {
    Layout l;
    if (!Measure(l)) return;
    Node& c = *content.get();
    if (horizontal) {
        const float offset = l.viewX.min - l.contentX.min;
        const float limit = std::max(0.0f, l.contentX.Length() - l.viewX.Length());
        c.anchoredPosition.x -= std::clamp(offset, 0.0f, limit) - offset;
    }
    if (vertical) {
        const float offset = l.contentY.max - l.viewY.max;
        const float limit = std::max(0.0f, l.contentY.Length() - l.viewY.Length());
        c.anchoredPosition.y += std::clamp(offset, 0.0f, limit) - offset;
    }
}

void ScrollView::Drag() {
    Runtime& rt = tree().runtime();
    const Input& in = rt.input();
    bool down = false, held = false;
    Vec2 screen = in.mousePosition();
    if (rt.platform().desktop) {
        down = in.mouseDownThisFrame();
        held = in.mouseHeld();
    } else if (in.touchCount() > 0) {
        const Touch& t = in.touches().front();
        screen = t.position;
        down = t.phase == TouchPhase::Began;
        held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    }
    Node* c = content.get();
    Node* parent = c ? c->parent() : nullptr;
    if (!parent) {
        dragging_ = false;
        return;
    }
    if (down) {
        // The drag is this view's when the nearest scroll view above the node hit is this one,
        // so an inner list scrolls on its own and a popup above the view takes the press.
        dragging_ = false;
        for (Node* n = rt.tree().HitTest(rt.ScreenToCanvas(screen)); n; n = n->parent()) {
            auto* view = n->GetComponent<ScrollView>();
            if (view && view->IsShown()) {
                dragging_ = view == this;
                break;
            }
        }
        pointerStart_ = rt.ScreenToLocal(*parent, screen);
        contentStart_ = c->anchoredPosition;
    }
    if (!dragging_) return;
    const Vec2 moved = rt.ScreenToLocal(*parent, screen) - pointerStart_;
    // A press that has not moved leaves the content where it is, even beyond its range.
    if (moved != Vec2{}) {
        if (horizontal) c->anchoredPosition.x = contentStart_.x + moved.x;
        if (vertical) c->anchoredPosition.y = contentStart_.y + moved.y;
        Clamp();
    }
    if (!held) dragging_ = false;
}

void ScrollView::ReportChange() {
    Node* c = content.get();
    if (!c) return;
    const Vec2 position = c->anchoredPosition, contentSize = c->Size(), viewSize = node().Size();
    if (reported_ && position == lastPosition_ && contentSize == lastContentSize_ &&
        viewSize == lastViewSize_)
        return;
    reported_ = true;
    lastPosition_ = position;
    lastContentSize_ = contentSize;
    lastViewSize_ = viewSize;
    onValueChanged(NormalizedPosition());
}

JsonShape ScrollView::DataShape() const {
    return JsonShape::Object({
        {"content", JsonShape::String()},
        {"vertical", JsonShape::Bool()},
        {"horizontal", JsonShape::Bool()},
    });
}

}  // namespace engine
