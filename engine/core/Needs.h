// A dependency a component declares once as a field:
//     engine::Needs<GameUser> user{this};
// Whoever builds the scene gives the tree what its components need (Tree::Provide); the tree hands
// each need in just before the component's OnCreate, so the header says what a class needs and
// nothing is looked up later. A need the tree was not given reads nullptr (a test gives only what
// it uses). A need of a component holds a checked reference: once its node is destroyed it reads
// nullptr. T may be incomplete where the field is declared (screens that need each other).
#pragma once
#include "engine/core/Tree.h"

namespace engine {

// What every need shares; the owner keeps its needs in a list threaded through them.
class NeedBase {
  public:
    NeedBase(const NeedBase&) = delete;
    NeedBase& operator=(const NeedBase&) = delete;

  protected:
    NeedBase(Component* owner, ProvisionKey key);
    ~NeedBase() = default;
    // What was handed in: nullptr, or the value while its node (if it has one) lives.
    void* value() const { return tree_ && owner_ && !tree_->Get(owner_) ? nullptr : value_; }
    void Set(void* value, const Tree* tree, NodeId owner) {
        value_ = value;
        tree_ = tree;
        owner_ = owner;
    }

  private:
    friend class Component;
    void Resolve(const Tree& tree);

    ProvisionKey key_;
    void* value_ = nullptr;
    const Tree* tree_ = nullptr;
    NodeId owner_{};            // the node of a component handed in, checked when read
    NeedBase* next_ = nullptr;  // the owner's next need
};

template <typename T>
class Needs final : public NeedBase {
  public:
    explicit Needs(Component* owner) : NeedBase(owner, KeyOf<T>()) {}

    // Points the need elsewhere by hand (tests, or a component made outside a scene).
    Needs& operator=(T* v) {
        if constexpr (std::is_base_of_v<Component, T>)
            Set(v, v ? &v->tree() : nullptr, v ? v->node().id() : NodeId{});
        else
            Set(v, nullptr, {});
        return *this;
    }
    T* get() const { return static_cast<T*>(value()); }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }  // NOLINT: reads like the pointer it replaces
    explicit operator bool() const { return get() != nullptr; }
};

}  // namespace engine
