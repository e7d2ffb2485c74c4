// A checked handle to a component: its node's id and the component's type. It reads as nullptr
// once the node (and with it the component) is destroyed, so nothing has to clear it by hand.
#pragma once
#include <cstddef>

#include "engine/Node.h"

namespace engine {

template <typename T>
class ComponentRef {
  public:
    ComponentRef() = default;
    ComponentRef(std::nullptr_t) {}                                   // NOLINT: like a pointer
    ComponentRef(T* c) : node_(c ? &c->node() : nullptr), ptr_(c) {}  // NOLINT: like a pointer

    T* get() const { return node_.get() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }  // NOLINT: reads like the pointer it replaces
    NodeId id() const { return node_.id(); }

  private:
    NodeRef node_;
    T* ptr_ = nullptr;
};

}  // namespace engine
