#include "engine/ui/FocusManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "engine/ui/FocusScope.h"

namespace engine {

namespace {
struct Rect {
    Vec2 min, max;
    Vec2 Centre() const { return (min + max) * 0.5f; }
};

// The node's rectangle in canvas units.
Rect CanvasRect(const Node& n) {
    Vec2 s = n.Size();
    Vec2 lo{-n.pivot.x * s.x, -n.pivot.y * s.y};
    Affine w = n.WorldTransform();
    Vec2 a = w.Apply(lo), b = w.Apply(lo + s);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

FocusScope* NearestScope(const Node& n) {
    for (const Node* p = &n; p; p = p->parent())
        if (auto* s = p->GetComponent<FocusScope>(); s && s->IsShown()) return s;
    return nullptr;
}

// Shown, taking clicks, and not faded out or shrunk away (a screen coming in or leaving).
bool Reachable(const Button& b) {
    if (!b.interactable || !b.IsShown() || !b.node().activeInHierarchy() || b.node().WorldAlpha() <= 0.05f)
        return false;
    Rect r = CanvasRect(b.node());
    return r.max.x - r.min.x > 1 && r.max.y - r.min.y > 1;
}

// Which key moves the focus which way (y up).
struct ArrowKey {
    Key key;
    Vec2 dir;
};
constexpr ArrowKey kArrows[] = {
    {Key::Up, {0, 1}}, {Key::Down, {0, -1}}, {Key::Left, {-1, 0}}, {Key::Right, {1, 0}}};
}  // namespace

void FocusManager::OnDestroy() {
    if (Node* r = ring_.get()) r->Destroy();
}

Button* FocusManager::focused() const {
    Node* n = focus_.get();
    Button* b = n ? n->GetComponent<Button>() : nullptr;
    return b && engine::Reachable(*b) ? b : nullptr;
}

void FocusManager::SetFocus(Button* b) { focus_ = b ? &b->node() : nullptr; }

const std::vector<FocusScope*>& FocusManager::ScopesInReach() const {
    // Asked every frame by the board's cursor: the walk is made again only when the tree changed.
    if (scopesVersion_ == tree().shapeVersion()) return scopesInReach_;
    scopesVersion_ = tree().shapeVersion();
    allScopes_.clear();
    tree().root().GetComponentsInChildren<FocusScope>(allScopes_);
    scopesInReach_.clear();
    // Depth-first order is drawing order: the last is on top.
    for (auto it = allScopes_.rbegin(); it != allScopes_.rend(); ++it) {
        if (!(*it)->IsShown()) continue;
        scopesInReach_.push_back(*it);
        if ((*it)->modal) break;
    }
    return scopesInReach_;
}

FocusScope* FocusManager::TopScope() const {
    const auto& reach = ScopesInReach();
    return reach.empty() ? nullptr : reach.back();
}

std::vector<Button*> FocusManager::Reachable() const {
    const std::vector<FocusScope*>& scopes = ScopesInReach();
    std::vector<Button*> all, out;
    if (scopes.empty()) {
        tree().root().GetComponentsInChildren<Button>(all);
    } else {
        for (FocusScope* s : scopes) s->node().GetComponentsInChildren<Button>(all);
    }
    for (Button* b : all) {
        if (!engine::Reachable(*b)) continue;
        if (!scopes.empty() &&
            std::find(scopes.begin(), scopes.end(), NearestScope(b->node())) == scopes.end())
            continue;  // a nested scope's button, or one of a scope out of reach
        out.push_back(b);
    }
    // Reading order: rows from the top (y up), a row being centres within half a button's
    // height of the row's first; left to right within a row.
    std::vector<std::pair<Rect, Button*>> r;
    for (Button* b : out) r.emplace_back(CanvasRect(b->node()), b);
    std::sort(r.begin(), r.end(),
              [](const auto& a, const auto& b) { return a.first.Centre().y > b.first.Centre().y; });
    std::vector<Button*> sorted;
    for (size_t i = 0; i < r.size();) {
        float rowY = r[i].first.Centre().y;
        float tol = 0.5f * (r[i].first.max.y - r[i].first.min.y);
        size_t j = i;
        while (j < r.size() && rowY - r[j].first.Centre().y <= tol) ++j;
        std::sort(r.begin() + static_cast<long>(i), r.begin() + static_cast<long>(j),
                  [](const auto& a, const auto& b) { return a.first.Centre().x < b.first.Centre().x; });
        for (size_t k = i; k < j; ++k) sorted.push_back(r[k].second);
        i = j;
    }
    return sorted;
}

bool FocusManager::ringShown() const {
    return focused() && rt().input().lastDevice() != InputDevice::Pointer;
}

void FocusManager::Move(int step, const std::vector<Button*>& order) {
    if (order.empty()) return;
    auto it = std::find(order.begin(), order.end(), focused());
    int n = static_cast<int>(order.size());
    int i = it == order.end() ? (step > 0 ? 0 : n - 1)
                              : ((static_cast<int>(it - order.begin()) + step) % n + n) % n;
    SetFocus(order[static_cast<size_t>(i)]);
}

void FocusManager::MoveTowards(Vec2 dir, const std::vector<Button*>& order) {
    Button* from = focused();
    if (!from) {
        Move(1, order);
        return;
    }
    Vec2 c = CanvasRect(from->node()).Centre();
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : order) {
        if (b == from) continue;
        Vec2 d = CanvasRect(b->node()).Centre() - c;
        float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        if (across > 2.5f * along) continue;  // far to the side: not that way
        float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    if (best) SetFocus(best);
}

void FocusManager::Press(Button* b) {
    pressed_ = &b->node();
    b->pressed_ = true;
    b->onPointerDown();
}

void FocusManager::Release() {
    Node* n = pressed_.get();
    pressed_ = {};
    Button* b = n ? n->GetComponent<Button>() : nullptr;
    if (!b) return;
    b->pressed_ = false;
    if (b->IsShown()) b->onPointerUp();
    if (!tree().Get(n->id())) return;  // a handler destroyed it
    // Released where it was pressed, as a click by the pointer is.
    if (b == focused()) b->Click();
}

void FocusManager::OnFrame() {
    const Input& in = rt().input();
    FocusScope* top = TopScope();
    Node* topNode = top ? &top->node() : nullptr;
    // The buttons in reach, in reading order, worked out only on a frame that needs them: a
    // walk over the whole tree every frame was most of a still screen's processor time.
    std::optional<std::vector<Button*>> reachable;
    auto order = [&]() -> const std::vector<Button*>& {
        if (!reachable) reachable = Reachable();
        return *reachable;
    };
    if (topNode != topScope_.get() || (top && top->showings != topShowings_)) {
        // A new screen or popup came up: its main action takes the focus, once it can be reached
        // (a screen comes in by an animation).
        topScope_ = topNode;
        topShowings_ = top ? top->showings : 0;
        focus_ = {};
        if (pressed_.get()) Release();
        firstPending_ = top && top->autoFocus;
    } else if (!focused() && focus_.get()) {
        focus_ = {};  // the focused button went away
    }
    if (firstPending_) {
        Node* first = top->firstFocus.empty() ? nullptr : topNode->Find(top->firstFocus);
        Button* b = first ? first->GetComponent<Button>() : nullptr;
        // A main action hidden on this showing (or none named): the first in reading order.
        if ((!first || !first->activeInHierarchy()) && !order().empty()) b = order().front();
        if (b && std::find(order().begin(), order().end(), b) != order().end()) {
            SetFocus(b);
            firstPending_ = false;
        }
    }
    // The first key while the ring is hidden only shows it.
    if (in.KeyDownThisFrame(Key::Tab) && !(focused() && !ringShownLastFrame_)) {
        Move(in.shiftHeld() ? -1 : 1, order());
        firstPending_ = false;
    }
    if (!top || top->arrows) {
        for (const auto& a : kArrows) {
            if (!in.KeyDownThisFrame(a.key)) continue;
            if (focused() && !ringShownLastFrame_) continue;
            MoveTowards(a.dir, order());
            firstPending_ = false;
        }
    }
    if (Button* b = focused()) {
        for (Key k : {Key::Enter, Key::Space, Key::PadA})
            if (in.KeyDownThisFrame(k) && !pressed_.get()) Press(b);
    }
    if (pressed_.get()) {
        bool held = in.KeyHeld(Key::Enter) || in.KeyHeld(Key::Space) || in.KeyHeld(Key::PadA);
        if (!held) Release();
    }
    bool shown = ringShown();
    PlaceRing(shown);
    ringShownLastFrame_ = shown;
}

void FocusManager::PlaceRing(bool shown) {
    Node* ring = ring_.get();
    if (!shown) {
        if (ring) ring->SetActive(false);
        return;
    }
    if (!ring) {
        ring = tree().CreateNode("focusRing", &tree().root());
        ring_ = ring;
        for (int i = 0; i < 8; ++i) {
            Node* bar = tree().CreateNode(i < 4 ? "outer" : "inner", ring);
            bar->AddComponent<Picture>()->sprite = "white";
        }
    }
    ring->SetActive(true);
    if (ring->GetSiblingIndex() != tree().root().childCount() - 1) ring->SetAsLastSibling();
    Rect r = CanvasRect(focused()->node());
    float g = kRingGap, t = kRingWidth, thin = kRingWidth * 0.3f;
    Vec2 lo = r.min - Vec2{g + t, g + t}, hi = r.max + Vec2{g + t, g + t};
    // Canvas point of the ring's local origin, to place it whatever the root's pivot.
    ring->anchoredPosition = {};
    ring->SetSize({0, 0});
    Vec2 origin = ring->WorldTransform().Apply({0, 0});
    ring->anchoredPosition = (lo + hi) * 0.5f - origin;
    Vec2 size = hi - lo;
    auto bar = [&](int i, Vec2 centre, Vec2 s, Color c) {
        Node* b = ring->child(i);
        b->anchoredPosition = centre;
        b->SetSize(s);
        b->GetComponent<Picture>()->color = c;
    };
    float hw = size.x * 0.5f, hh = size.y * 0.5f;
    // Outer bars in the theme's colour, a thin light line inside them so it shows on any backdrop.
    bar(0, {0, hh - t * 0.5f}, {size.x, t}, ringColor);
    bar(1, {0, -hh + t * 0.5f}, {size.x, t}, ringColor);
    bar(2, {-hw + t * 0.5f, 0}, {t, size.y}, ringColor);
    bar(3, {hw - t * 0.5f, 0}, {t, size.y}, ringColor);
    float iw = size.x - 2 * t, ih = size.y - 2 * t;
    bar(4, {0, hh - t - thin * 0.5f}, {iw, thin}, ringInnerColor);
    bar(5, {0, -hh + t + thin * 0.5f}, {iw, thin}, ringInnerColor);
    bar(6, {-hw + t + thin * 0.5f, 0}, {thin, ih}, ringInnerColor);
    bar(7, {hw - t - thin * 0.5f, 0}, {thin, ih}, ringInnerColor);
}

}  // namespace engine
