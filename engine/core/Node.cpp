#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Tree.h"

namespace engine {

Node::Node(Tree* tree, NodeId id, std::string name) : tree_(tree), id_(id), name_(std::move(name)) {}

Node::~Node() = default;

void Node::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    tree_->ApplyActivation(*this);
}

void Node::SetParent(Node* newParent) {
    if (destroyed_) return;
    if (!newParent) newParent = &tree_->root();
    if (newParent == parent_ || newParent == this || newParent->IsDescendantOf(this)) {
        if (newParent == parent_) SetAsLastSibling();
        return;
    }
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    parent_->children_.push_back(this);
    tree_->Reshaped();
    tree_->ApplyActivation(*this);
}

int Node::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    if (it == sib.end()) return;
    sib.erase(it);
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    tree_->Reshaped();
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Node* Node::FindChild(std::string_view n) const {
    for (Node* c : children_)
        if (c->name_ == n) return c;
    return nullptr;
}

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) cur = cur->FindChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

Node* Node::FindDeep(std::string_view n) {
    if (name_ == n) return this;
    for (Node* c : children_)
        if (Node* f = c->FindDeep(n)) return f;
    return nullptr;
}

bool Node::IsDescendantOf(const Node* other) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == other) return true;
    return false;
}

Vec2 Node::Size() const {
    if (!parent_) return tree_->runtime().canvasSize();
    if (anchorMin == anchorMax) return sizeDelta;  // point anchors: no need to size the parent
    Vec2 parentSize = parent_->Size();
    return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

void Node::SetSize(Vec2 s) {
    Vec2 parentSize = parent_ ? parent_->Size() : tree_->runtime().canvasSize();
    sizeDelta = {s.x - parentSize.x * (anchorMax.x - anchorMin.x),
                 s.y - parentSize.y * (anchorMax.y - anchorMin.y)};
}

void Node::SetLocalPosition(Vec3 p) {
    // With point anchors at the parent's pivot this is the anchored position.
    Vec2 base = LocalPosition() - anchoredPosition;
    anchoredPosition = Vec2{p.x, p.y} - base;
}

Vec2 Node::LocalPosition() const {
    if (!parent_) return anchoredPosition;
    if (anchorMin == anchorMax && anchorMin == parent_->pivot) return anchoredPosition;  // the common case
    Vec2 ps = parent_->Size();
    Vec2 pmin{-parent_->pivot.x * ps.x, -parent_->pivot.y * ps.y};
    Vec2 amin{pmin.x + ps.x * anchorMin.x, pmin.y + ps.y * anchorMin.y};
    Vec2 amax{pmin.x + ps.x * anchorMax.x, pmin.y + ps.y * anchorMax.y};
    return Vec2{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y} +
           anchoredPosition;
}

Affine Node::LocalTransform() const {
    return Affine::TRS(LocalPosition(), localEuler.z, {localScale.x, localScale.y});
}

Affine Node::WorldTransform() const {
    if (!parent_) {
        // The root sits at the centre of the canvas, whose origin is its bottom-left corner.
        Vec2 c = tree_->runtime().canvasSize() * 0.5f;
        return Affine::TRS(c + anchoredPosition, localEuler.z, {localScale.x, localScale.y});
    }
    return parent_->WorldTransform() * LocalTransform();
}

float Node::WorldAlpha() const {
    float a = alpha;
    for (const Node* p = parent_; p; p = p->parent_) a *= p->alpha;
    return a;
}

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->node_ = this;
    components_.push_back(std::move(c));
    tree_->OnAttached(raw);
}

void Node::Destroy() {
    if (destroyed_) return;
    tree_->DestroyNode(*this);
}

NodeRef::NodeRef(Node* n) {
    if (n) {
        tree_ = &n->tree();
        id_ = n->id();
    }
}

Node* NodeRef::get() const { return tree_ ? tree_->Get(id_) : nullptr; }

}  // namespace engine
