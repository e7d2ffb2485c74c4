// Hit testing under a canvas point, and the pointer presses and releases that click buttons.
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tree.h"
#include "engine/ui/Elements.h"

namespace engine {

const Node* Tree::HitTestNode(const Node& n, Vec2 p, const Affine& parentWorld) const {
    if (!n.activeInHierarchy_ || n.destroyed_) return nullptr;
    bool target = false;
    for (auto& c : n.components_)
        if (c->shown_ && c->IsPointerTarget()) target = true;
    if (!target && n.children_.empty()) return nullptr;
    // The world transform is built on the way down instead of per node from the root.
    const Affine world = n.parent_ ? parentWorld * n.LocalTransform() : n.WorldTransform();
    auto inside = [&](Vec2 margin) {
        Vec2 local = world.Inverse().Apply(p);
        Vec2 s = n.Size();
        float x0 = -n.pivot.x * s.x - margin.x, y0 = -n.pivot.y * s.y - margin.y;
        return local.x >= x0 && local.x <= x0 + s.x + 2 * margin.x && local.y >= y0 &&
               local.y <= y0 + s.y + 2 * margin.y;
    };
    // What is clipped away is not drawn there, so it cannot be hit there either.
    if (n.clipChildren && !inside(n.clipMargin)) return nullptr;
    for (auto it = n.children_.rbegin(); it != n.children_.rend(); ++it)
        if (const Node* hit = HitTestNode(**it, p, world)) return hit;
    return target && inside({}) ? &n : nullptr;
}

Node* Tree::HitTest(Vec2 canvasPoint) const {
    return const_cast<Node*>(HitTestNode(*root_, canvasPoint, Affine{}));
}

bool Tree::IsPointerOverUI() const {
    const Input& in = rt_.input();
    Vec2 screen = in.mousePosition();
    if (!rt_.platform().desktop && in.touchCount() > 0) screen = in.touches().front().position;
    return HitTest(rt_.ScreenToCanvas(screen)) != nullptr;
}

namespace {
Button* ButtonOf(Node* n) {
    for (; n; n = n->parent())
        if (auto* b = n->GetComponent<Button>()) return b;
    return nullptr;
}
}  // namespace

void Tree::UpdatePressedLook(bool held, Vec2 canvasPoint) {
    Button* look = nullptr;
    if (Node* pressed = held ? Get(pressedButton_) : nullptr) {
        Button* b = ButtonOf(HitTest(canvasPoint));
        if (b && &b->node() == pressed && b->interactable && b->IsShown()) look = b;
    }
    NodeId lookId = look ? look->node().id() : NodeId{};
    if (lookId == pressedLook_) return;
    if (Node* was = Get(pressedLook_))
        if (Button* b = was->GetComponent<Button>()) b->pressed_ = false;
    if (look) look->pressed_ = true;
    pressedLook_ = lookId;
}

void Tree::HandlePointer() {
    const Input& in = rt_.input();
    bool down = false, up = false, held = false;
    Vec2 screen = in.mousePosition();
    if (rt_.platform().desktop) {
        down = in.mouseDownThisFrame();
        up = in.mouseUpThisFrame();
        held = in.mouseHeld();
    } else if (in.touchCount() > 0) {
        const Touch& t = in.touches().front();
        screen = t.position;
        down = t.phase == TouchPhase::Began;
        up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        held = !up;
    }
    Vec2 p = rt_.ScreenToCanvas(screen);
    if (!down && !up) {
        if (pressedButton_ || pressedLook_) UpdatePressedLook(held, p);
        return;
    }
    if (down) {
        Button* b = ButtonOf(HitTest(p));
        pressedButton_ = b ? b->node().id() : NodeId{};
        if (b && b->interactable && b->IsShown()) b->onPointerDown();
        UpdatePressedLook(held && !up, p);
    }
    if (up) {
        UpdatePressedLook(false, p);
        Node* pressed = Get(pressedButton_);
        pressedButton_ = {};
        if (!pressed) return;
        if (Button* was = pressed->GetComponent<Button>(); was && was->IsShown()) was->onPointerUp();
        if (!Get(pressed->id())) return;  // a handler destroyed it
        Button* b = ButtonOf(HitTest(p));
        if (b && &b->node() == pressed && b->interactable && b->IsShown()) b->Click();
    }
}

}  // namespace engine
