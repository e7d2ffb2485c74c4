// A node of the scene tree: a named rectangle with children and components.
// The tree owns every node; hold a NodeId (or NodeRef) across frames, not a raw pointer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace engine {

class Tree;

// Generational id: stays invalid once its node is destroyed.
struct NodeId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = no node
    constexpr bool operator==(const NodeId&) const = default;
    explicit constexpr operator bool() const { return generation != 0; }
};

class Node {
  public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    NodeId id() const { return id_; }
    Tree& tree() const { return *tree_; }
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    // Activation: own flag and active in hierarchy (own flag and every ancestor's).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    // Hierarchy.
    Node* parent() const { return parent_; }
    // Moves under newParent (nullptr = the tree's root) at the end of its children.
    void SetParent(Node* newParent);
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Node*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped; 0 = drawn first (behind)
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct child by name, or nullptr.
    Node* FindChild(std::string_view name) const;
    // Descendant by path "a/b/c" relative to this node, or nullptr.
    Node* Find(std::string_view path) const;
    // First descendant (depth first, self included) with this name, or nullptr.
    Node* FindDeep(std::string_view name);
    bool IsDescendantOf(const Node* other) const;

    // Rectangle (anchors and pivot in 0..1 of the parent's / own rectangle).
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    Vec3 localEuler{};  // degrees; z is the rotation about the axis facing the viewer
    float alpha = 1;    // group opacity, multiplied down the tree
    // Nothing beneath this node is drawn or hit outside its rectangle (a container that things
    // slide into, like a board that new tiles fall into from above).
    bool clipChildren = false;
    Vec2 clipMargin{};  // the clip reaches this far beyond the rectangle on each side (x, y)
    // The text of this node's whole subtree is drawn after its pictures, so that what lies
    // between a picture and its text (a link drawn across tiles) never covers the text.
    bool labelsOnTop = false;

    // Size of the rectangle (resolves stretched anchors against the parent).
    Vec2 Size() const;
    // Sets sizeDelta so that Size() becomes s with the current anchors.
    void SetSize(Vec2 s);
    // Sets the local 3D position (x, y relative to the anchors; z is not drawn and is dropped).
    void SetLocalPosition(Vec3 p);
    // Local position of the pivot in the parent's space (origin at the parent's pivot).
    Vec2 LocalPosition() const;
    Affine LocalTransform() const;
    Affine WorldTransform() const;  // to root-canvas units
    float WorldAlpha() const;

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Self first, then descendants depth first. includeInactive=false skips inactive nodes.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Node* ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Node* ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void Attach(std::unique_ptr<Component> c);

    // Hides at once, frees at the end of the frame.
    void Destroy();

  private:
    friend class Tree;
    Node(Tree* tree, NodeId id, std::string name);

    Tree* tree_;
    NodeId id_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool keepOnSceneChange_ = false;
};

// A checked handle to a node: resolves to nullptr once the node is destroyed.
class NodeRef {
  public:
    NodeRef() = default;
    NodeRef(Node* n);  // NOLINT: implicit on purpose
    Node* get() const;
    Node* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    NodeId id() const { return id_; }

  private:
    Tree* tree_ = nullptr;
    NodeId id_{};
};

}  // namespace engine
