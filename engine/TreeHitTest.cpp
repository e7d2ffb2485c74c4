// Hit testing under a canvas point, and the pointer presses and releases that click buttons.
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Tree.h"
#include "engine/Widgets.h"

namespace engine {

const Node* Tree::HitTestNode(const Node& n, Vec2 p, const Affine& parentWorld) const {
    if (!n.activeInHierarchy_ || n.destroyed_) return nullptr;
    bool target = false;
    for (auto& c : n.components_)
        if (c->shown_ && c->IsPointerTarget()) target = true;
    if (!target && n.children_.empty()) return nullptr;
    // The world transform is built on the way down instead of per node from the root.
    const Affine world = n.parent_ ? parentWorld * n.LocalTransform() : n.WorldTransform();
    for (auto it = n.children_.rbegin(); it != n.children_.rend(); ++it)
        if (const Node* hit = HitTestNode(**it, p, world)) return hit;
    if (!target) return nullptr;
    Vec2 local = world.Inverse().Apply(p);
    Vec2 s = n.Size();
    float x0 = -n.pivot.x * s.x, y0 = -n.pivot.y * s.y;
    if (local.x >= x0 && local.x <= x0 + s.x && local.y >= y0 && local.y <= y0 + s.y) return &n;
    return nullptr;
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
// Climbs from the hit node to the nearest button at or above it, so hitting a picture inside a
// button counts as hitting the button.
Button* ButtonOf(Node* n) {
    for (; n; n = n->parent())
        if (auto* b = n->GetComponent<Button>()) return b;
    return nullptr;
}
}  // namespace

void Tree::HandlePointer() {
    const Input& in = rt_.input();
    bool down = false, up = false;
    Vec2 screen = in.mousePosition();
    if (rt_.platform().desktop) {
        down = in.mouseDownThisFrame();
        up = in.mouseUpThisFrame();
    } else if (in.touchCount() > 0) {
        const Touch& t = in.touches().front();
        screen = t.position;
        down = t.phase == TouchPhase::Began;
        up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    }
    if (!down && !up) return;
    Vec2 p = rt_.ScreenToCanvas(screen);
    if (down) {
        Button* b = ButtonOf(HitTest(p));
        pressedButton_ = b ? b->node().id() : NodeId{};
        if (b && b->interactable && b->IsShown()) b->onPointerDown();
    }
    if (up) {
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
