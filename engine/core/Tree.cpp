// The scene tree's hierarchy and lifecycle: nodes, activation, show and hide, destruction and the frame.
#include "engine/core/Tree.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

void SwapRemove(std::vector<Component*>& list, Component* c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

}  // namespace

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
    Reshaped();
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

void Tree::Provide(ProvisionKey key, void* value, NodeId owner) {
    if (value) {
        provided_[key] = {value, owner};
    } else {
        provided_.erase(key);
    }
}

Tree::Provision Tree::Provided(ProvisionKey key) const {
    auto it = provided_.find(key);
    if (it == provided_.end()) return {};
    const Provision& p = it->second;
    return !p.owner || Get(p.owner) ? p : Provision{};
}

void Tree::OnAttached(Component* c) {
    Reshaped();
    if (building_) return;  // InstantiateJson runs the handlers once the tree is complete
    c->created_ = true;
    c->ResolveParts();  // by their default paths: a component attached by hand has no scene data
    c->ResolveNeeds();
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
    Reshaped();
    // Every flag first, so a handler sees the whole subtree in its new state; then the handlers.
    // A handler may turn other nodes on or off: each nesting level has a list of its own, kept
    // for its capacity, so a node shown or hidden during play allocates nothing.
    if (activationDepth_ == activationLists_.size()) activationLists_.emplace_back();
    std::vector<Node*>& changed = activationLists_[activationDepth_++];
    changed.clear();
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } const leave{activationDepth_};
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
    Reshaped();
    bool want = c->enabled_ && c->node_->activeInHierarchy_ && !c->destroyed_;
    if (want && !c->shown_) Show(c);
    if (!want && c->shown_) Hide(c);
}

void Tree::Show(Component* c) {
    Reshaped();
    if (!c->created_) return;
    c->shown_ = true;
    if (c->WantsFrame()) {
        c->frameSlot_ = 1;
        frameList_.push_back(c);
    }
    // Shown, hidden and shown again before its first frame: still one entry, so destroying it
    // leaves nothing behind in the list.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startPending_.push_back(c);
    }
    c->OnShow();
}

void Tree::Hide(Component* c) {
    Reshaped();
    c->shown_ = false;
    if (c->frameSlot_ >= 0) {
        SwapRemove(frameList_, c);
        c->frameSlot_ = -1;
    }
    StopAllRoutines(c);
    c->OnHide();
}

void Tree::DestroyNode(Node& n) {
    Reshaped();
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
            if (c->startQueued_) SwapRemove(startPending_, c.get());
            c->startQueued_ = false;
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

// ---- the frame ----

void Tree::BeginFrame(float unscaledSeconds) {
    rt_.clock().BeginFrame(unscaledSeconds);
    // Snapshot first: whatever is shown from here on gets its first frame call next frame.
    frameSnapshot_.assign(frameList_.begin(), frameList_.end());
    startSnapshot_.assign(startPending_.begin(), startPending_.end());
    startPending_.clear();
    for (Component* c : startSnapshot_) c->startQueued_ = false;
    for (Component* c : startSnapshot_) {
        if (c->destroyed_ || c->started_) continue;
        if (!c->shown_) {
            // Hidden before it started: it starts when shown again.
            if (!c->startQueued_) {
                c->startQueued_ = true;
                startPending_.push_back(c);
            }
            continue;
        }
        c->started_ = true;
        c->OnBeforeFirstFrame();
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
    SwitchScenes();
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

}  // namespace engine
