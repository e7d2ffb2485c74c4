#include "engine/Tree.h"

#include <algorithm>
#include <mutex>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"

namespace engine {
namespace {

std::map<std::string, ComponentFactory>& Registry() {
    static std::map<std::string, ComponentFactory> r;
    return r;
}

Vec2 ReadVec2(const nlohmann::json& j, const char* key, Vec2 def) {
    if (!j.contains(key)) return def;
    const auto& a = j.at(key);
    if (!a.is_array() || a.size() < 2) return def;
    return {a.at(0).get<float>(), a.at(1).get<float>()};
}

void SwapRemove(std::vector<Component*>& list, Component* c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

}  // namespace

void RegisterBuiltinComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        Tree::RegisterComponent<Picture>("Picture");
        Tree::RegisterComponent<Label>("Label");
        Tree::RegisterComponent<Button>("Button");
        Tree::RegisterComponent<Animator>("Animator");
    });
}

void Tree::RegisterComponent(const std::string& type, ComponentFactory factory) {
    Registry()[type] = std::move(factory);
}

bool Tree::IsRegistered(const std::string& type) { return Registry().count(type) != 0; }

Tree::Tree(Runtime& rt) : rt_(rt) {
    RegisterBuiltinComponents();
    slots_.emplace_back();  // index 0 is never used
    generations_.push_back(0);
    root_ = NewNode("Root", nullptr);
    root_->activeInHierarchy_ = true;
    frameSnapshot_.reserve(1024);
}

Tree::~Tree() {
    // Teardown calls no handlers: the game's singletons may already be gone.
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    invokes_.clear();
    for (auto& s : slots_) {
        if (!s) continue;
        s->components_.clear();
    }
    slots_.clear();
}

Node* Tree::NewNode(std::string name, Node* parent) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        generations_.push_back(0);
    }
    uint32_t gen = ++generations_[index];
    if (gen == 0) gen = ++generations_[index];
    slots_[index].reset(new Node(this, NodeId{index, gen}, std::move(name)));
    Node* n = slots_[index].get();
    ++liveNodes_;
    if (parent) {
        n->parent_ = parent;
        parent->children_.push_back(n);
        n->activeInHierarchy_ = parent->activeInHierarchy_ && n->activeSelf_;
    }
    return n;
}

Node* Tree::CreateNode(std::string name, Node* parent) {
    return NewNode(std::move(name), parent ? parent : root_);
}

Node* Tree::Get(NodeId id) const {
    if (!id || id.index >= slots_.size()) return nullptr;
    Node* n = slots_[id.index].get();
    if (!n || n->id_ != id || n->destroyed_) return nullptr;
    return n;
}

Node* Tree::Instantiate(const std::string& templateName, Node* parent) {
    const nlohmann::json* data = rt_.resources().LoadTemplate(templateName);
    if (!data) return nullptr;
    return InstantiateJson(*data, parent);
}

Node* Tree::InstantiateJson(const nlohmann::json& data, Node* parent) {
    if (!parent) parent = root_;
    std::vector<Component*> created;
    ++building_;
    Node* top = nullptr;
    try {
        top = Build(data, parent, created, 0);
    } catch (const std::exception& e) {
        LogError(std::string("broken template: ") + e.what());
    }
    --building_;
    if (!top) return nullptr;
    // Everything exists now, so OnCreate may look anything up.
    for (Component* c : created) {
        c->created_ = true;
        c->OnCreate();
    }
    ApplyActivation(*top);
    return top;
}

Node* Tree::Build(const nlohmann::json& data, Node* parent, std::vector<Component*>& created, int depth) {
    if (depth > 64) throw std::runtime_error("templates nested too deep");
    if (data.contains("template")) {
        const std::string name = data.at("template").get<std::string>();
        const nlohmann::json* inner = rt_.resources().LoadTemplate(name);
        if (!inner) throw std::runtime_error("missing nested template " + name);
        // The outer entry may override name, activation and rectangle of the nested root.
        nlohmann::json merged = *inner;
        for (auto it = data.begin(); it != data.end(); ++it)
            if (it.key() != "template") merged[it.key()] = it.value();
        return Build(merged, parent, created, depth + 1);
    }
    Node* n = NewNode(data.value("name", std::string("Node")), parent);
    n->activeSelf_ = data.value("active", true);
    n->activeInHierarchy_ = false;  // activation runs once the whole tree is built
    if (data.contains("rect")) {
        const auto& r = data.at("rect");
        n->anchorMin = ReadVec2(r, "anchorMin", n->anchorMin);
        n->anchorMax = ReadVec2(r, "anchorMax", n->anchorMax);
        if (r.contains("anchor")) n->anchorMin = n->anchorMax = ReadVec2(r, "anchor", n->anchorMin);
        if (r.value("stretch", false)) {
            n->anchorMin = {0, 0};
            n->anchorMax = {1, 1};
            n->sizeDelta = {0, 0};
        }
        n->pivot = ReadVec2(r, "pivot", n->pivot);
        n->anchoredPosition = ReadVec2(r, "pos", n->anchoredPosition);
        n->sizeDelta = ReadVec2(r, "size", n->sizeDelta);
        if (r.contains("scale")) {
            const auto& s = r.at("scale");
            n->localScale = {s.at(0).get<float>(), s.at(1).get<float>(),
                             s.size() > 2 ? s.at(2).get<float>() : 1.0f};
        }
        n->localEuler.z = r.value("rot", 0.0f);
        n->alpha = r.value("alpha", 1.0f);
    }
    if (data.contains("components")) {
        for (const auto& cd : data.at("components")) {
            const std::string type = cd.at("type").get<std::string>();
            auto it = Registry().find(type);
            if (it == Registry().end()) {
                LogError("unknown component type " + type + " in node " + n->name());
                continue;
            }
            auto c = it->second();
            c->Load(cd);
            c->enabled_ = cd.value("enabled", true);
            Component* raw = c.get();
            n->Attach(std::move(c));
            created.push_back(raw);
        }
    }
    if (data.contains("children"))
        for (const auto& ch : data.at("children")) Build(ch, n, created, depth + 1);
    return n;
}

void Tree::OnAttached(Component* c) {
    if (building_) return;  // InstantiateJson runs the handlers once the tree is complete
    c->created_ = true;
    c->OnCreate();
    if (c->node_->activeInHierarchy_ && c->enabled_ && !c->shown_ && !c->destroyed_) Show(c);
}

namespace {
// Sets the new activeInHierarchy of n and its subtree and lists the nodes that changed, parents first.
void UpdateFlags(Node& n, bool parentActive, std::vector<Node*>& changed) {
    bool now = parentActive && n.activeSelf() && !n.destroyed();
    if (now != n.activeInHierarchy()) {
        Tree::SetActiveFlag(n, now);
        changed.push_back(&n);
    }
    for (Node* ch : n.children()) UpdateFlags(*ch, now, changed);
}
}  // namespace

void Tree::ApplyActivation(Node& n) {
    // Every flag first, so a handler sees the whole subtree in its new state; then the handlers.
    std::vector<Node*> changed;
    UpdateFlags(n, n.parent_ ? n.parent_->activeInHierarchy_ : true, changed);
    // Nodes are freed only at the end of the frame, so the pointers stay valid even if a
    // handler destroys one; a destroyed node still gets its hide handlers.
    for (Node* x : changed) {
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Component* c = x->components_[i].get();
            if (x->activeInHierarchy_ && c->enabled_ && !c->shown_ && !c->destroyed_)
                Show(c);
            else if (!x->activeInHierarchy_ && c->shown_)
                Hide(c);
        }
    }
}

void Tree::SetActiveFlag(Node& n, bool v) { n.activeInHierarchy_ = v; }

void Tree::ComponentEnabledChanged(Component* c) {
    bool want = c->enabled_ && c->node_->activeInHierarchy_ && !c->destroyed_;
    if (want && !c->shown_) Show(c);
    if (!want && c->shown_) Hide(c);
}

void Tree::Show(Component* c) {
    if (!c->created_) return;
    c->shown_ = true;
    if (c->WantsFrame()) {
        c->frameSlot_ = 1;
        frameList_.push_back(c);
    }
    if (!c->started_) startPending_.push_back(c);
    c->OnShow();
}

void Tree::Hide(Component* c) {
    c->shown_ = false;
    if (c->frameSlot_ >= 0) {
        SwapRemove(frameList_, c);
        c->frameSlot_ = -1;
    }
    StopAllRoutines(c);
    c->OnHide();
}

void Tree::DestroyNode(Node& n) {
    if (n.destroyed_) return;
    // Hide first (handlers see a live node), then mark the whole subtree.
    n.activeSelf_ = false;
    ApplyActivation(n);
    std::vector<Node*> stack{&n};
    while (!stack.empty()) {
        Node* x = stack.back();
        stack.pop_back();
        x->destroyed_ = true;
        for (auto& c : x->components_) {
            c->destroyed_ = true;
            SwapRemove(startPending_, c.get());
        }
        for (Node* ch : x->children_) stack.push_back(ch);
    }
    if (n.parent_) {
        auto& sib = n.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &n), sib.end());
        n.parent_ = nullptr;
    }
    pendingFree_.push_back(&n);
}

void Tree::FreeDestroyed() {
    while (!pendingFree_.empty()) {
        std::vector<Node*> batch;
        batch.swap(pendingFree_);
        for (Node* top : batch) {
            std::vector<Node*> order;
            std::vector<Node*> stack{top};
            while (!stack.empty()) {
                Node* x = stack.back();
                stack.pop_back();
                order.push_back(x);
                for (Node* ch : x->children_) stack.push_back(ch);
            }
            for (Node* x : order)
                for (auto& c : x->components_) {
                    StopAllRoutines(c.get());
                    CancelAllInvokes(c.get());
                    c->OnDestroy();
                }
            for (Node* x : order) {
                uint32_t idx = x->id_.index;
                slots_[idx].reset();
                freeSlots_.push_back(idx);
                --liveNodes_;
            }
        }
    }
}

// ---- routines and delayed calls ----

void Tree::StartRoutine(Component* owner, std::string_view name, Routine routine) {
    if (!routine.valid()) return;
    StopRoutine(owner, name);
    if (!owner->shown_) return;  // like a hidden object, it cannot start routines
    auto e = std::make_unique<RoutineEntry>();
    e->owner = owner;
    e->name = std::string(name);
    e->handle = routine.Release();
    RoutineEntry& ref = *e;
    routines_.push_back(std::move(e));
    Step(ref);  // runs at once up to the first wait
}

void Tree::Step(RoutineEntry& e) {
    e.running = true;
    e.handle.promise().wait = {};
    e.handle.resume();
    e.running = false;
    if (e.stopped || e.handle.done()) {
        e.stopped = true;
        return;
    }
    const WaitRequest w = e.handle.promise().wait;
    e.kind = w.kind;
    e.frame = rt_.clock().frameCount();
    if (w.kind == WaitKind::Seconds) e.resumeAt = rt_.clock().time() + w.seconds;
    if (w.kind == WaitKind::UnscaledSeconds) e.resumeAt = rt_.clock().unscaledTime() + w.seconds;
}

void Tree::StopRoutine(const Component* owner, std::string_view name) {
    for (auto& e : routines_)
        if (e->owner == owner && !e->stopped && e->name == name) e->stopped = true;
}

void Tree::StopAllRoutines(const Component* owner) {
    for (auto& e : routines_)
        if (e->owner == owner) e->stopped = true;
}

bool Tree::IsRoutineRunning(const Component* owner, std::string_view name) const {
    for (auto& e : routines_)
        if (e->owner == owner && !e->stopped && e->name == name) return true;
    return false;
}

void Tree::RunRoutines(bool endOfFrame) {
    const double now = rt_.clock().time();
    const double unow = rt_.clock().unscaledTime();
    const int64_t frame = rt_.clock().frameCount();
    // Index loop: routines started while we run are appended and wait for their own turn.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped || e.running) continue;
        bool due = false;
        switch (e.kind) {
            case WaitKind::EndOfFrame:
                due = endOfFrame;
                break;
            case WaitKind::NextFrame:
                due = !endOfFrame && frame > e.frame;
                break;
            case WaitKind::Seconds:
                due = !endOfFrame && frame > e.frame && now >= e.resumeAt - 1e-9;
                break;
            case WaitKind::UnscaledSeconds:
                due = !endOfFrame && frame > e.frame && unow >= e.resumeAt - 1e-9;
                break;
            case WaitKind::None:
                due = !endOfFrame && frame > e.frame;
                break;
        }
        if (due) Step(e);
    }
    // Free finished and stopped routines that are not on the stack.
    for (auto& e : routines_)
        if (e->stopped && !e->running && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineEntry>& e) { return !e->handle; }),
                    routines_.end());
}

void Tree::Invoke(Component* owner, std::string_view name, float delay, std::function<void()> fn) {
    invokes_.push_back({owner, std::string(name), rt_.clock().time() + std::max(0.0f, delay), std::move(fn)});
}

void Tree::CancelInvoke(const Component* owner, std::string_view name) {
    for (auto& i : invokes_)
        if (i.owner == owner && i.name == name) i.cancelled = true;
    for (auto& i : invokesDue_)
        if (i.owner == owner && i.name == name) i.cancelled = true;
}

void Tree::CancelAllInvokes(const Component* owner) {
    for (auto& i : invokes_)
        if (i.owner == owner) i.cancelled = true;
    for (auto& i : invokesDue_)
        if (i.owner == owner) i.cancelled = true;
}

bool Tree::IsInvoking(const Component* owner, std::string_view name) const {
    for (auto& i : invokes_)
        if (i.owner == owner && !i.cancelled && i.name == name) return true;
    return false;
}

void Tree::RunInvokes() {
    if (invokes_.empty()) return;
    const double now = rt_.clock().time();
    // Move the due ones out first: a call may schedule or cancel others.
    invokesDue_.clear();
    for (auto& i : invokes_)
        if (!i.cancelled && i.dueAt <= now + 1e-9) {
            invokesDue_.push_back(std::move(i));
            i.cancelled = true;
        }
    invokes_.erase(
        std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& i) { return i.cancelled; }),
        invokes_.end());
    std::stable_sort(invokesDue_.begin(), invokesDue_.end(),
                     [](const InvokeEntry& a, const InvokeEntry& b) { return a.dueAt < b.dueAt; });
    for (size_t k = 0; k < invokesDue_.size(); ++k) {
        if (invokesDue_[k].cancelled || invokesDue_[k].owner->destroyed_) continue;
        invokesDue_[k].cancelled = true;
        auto fn = std::move(invokesDue_[k].fn);
        if (fn) fn();
    }
    invokesDue_.clear();
}

// ---- the frame ----

void Tree::BeginFrame(float unscaledSeconds) {
    rt_.clock().BeginFrame(unscaledSeconds);
    // Snapshot first: whatever is shown from here on gets its first frame call next frame.
    frameSnapshot_.assign(frameList_.begin(), frameList_.end());
    startSnapshot_.assign(startPending_.begin(), startPending_.end());
    startPending_.clear();
    for (Component* c : startSnapshot_) {
        if (c->destroyed_ || c->started_) continue;
        if (!c->shown_) {
            startPending_.push_back(c);  // hidden before it started: start when shown again
            continue;
        }
        c->started_ = true;
        c->OnStart();
    }
    HandlePointer();
    for (Component* c : frameSnapshot_) {
        if (!c->shown_ || c->destroyed_) continue;
        if (!c->started_) continue;  // shown this frame; starts next frame
        c->OnFrame();
    }
    rt_.tweens().Update(rt_.clock().deltaTime());
    RunInvokes();
    RunRoutines(false);
}

void Tree::EndFrame() {
    RunRoutines(true);
    FreeDestroyed();
    rt_.input().EndFrame();
}

void Tree::RunFrame(float unscaledSeconds, const std::function<void()>& draw) {
    BeginFrame(unscaledSeconds);
    if (draw) draw();
    EndFrame();
}

void Tree::SetApplicationPaused(bool paused) {
    paused_ = paused;
    std::vector<Component*> shown;
    root_->GetComponentsInChildren<Component>(shown, false);
    for (Component* c : shown)
        if (c->shown_ && !c->destroyed_) c->OnApplicationPause(paused);
}

// ---- pointer and buttons ----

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
    }
    if (up) {
        Node* pressed = Get(pressedButton_);
        pressedButton_ = {};
        if (!pressed) return;
        Button* b = ButtonOf(HitTest(p));
        if (b && &b->node() == pressed && b->interactable && b->IsShown()) b->Click();
    }
}

}  // namespace engine
