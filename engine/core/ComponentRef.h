// A checked handle to a component: its node's id and the component's type. It reads as nullptr
// once the node (and with it the component) is destroyed, so nothing has to clear it by hand.
#pragma once
#include <cstddef>

#include "engine/core/Node.h"
#include "engine/core/Tree.h"

namespace engine {

template <typename T>
class ComponentRef {
  public:
    ComponentRef() = default;
    ComponentRef(std::nullptr_t) {}  // NOLINT: like a pointer
    ComponentRef(T* c)               // NOLINT: like a pointer
        : tree_(c ? &c->tree() : nullptr), id_(c ? c->node().id() : NodeId{}), ptr_(c) {}

    T* get() const { return tree_ && tree_->Get(id_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }  // NOLINT: reads like the pointer it replaces
    NodeId id() const { return id_; }

  private:
    Tree* tree_ = nullptr;
    NodeId id_{};
    T* ptr_ = nullptr;
};

}  // namespace engine
