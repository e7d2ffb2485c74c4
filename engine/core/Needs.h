// A dependency a component declares once as a field:
//     engine::Needs<GameUser> user{this};
// Whoever builds the scene gives the tree what its components need (Tree::Provide); the tree hands
// each need in just before the component's OnCreate, so the header says what a class needs and
// nothing is looked up later. A need the tree was not given reads nullptr (a test gives only what
// it uses). A need of a component type holds a checked reference: one destroyed reads nullptr.
#pragma once
#include <type_traits>
#include <typeindex>

#include "engine/core/ComponentRef.h"

namespace engine {

class Tree;

// What every need shares; the owner keeps its needs in a list threaded through them.
class NeedBase {
  public:
    NeedBase(const NeedBase&) = delete;
    NeedBase& operator=(const NeedBase&) = delete;

  protected:
    using Setter = void (*)(NeedBase& self, void* provided);
    NeedBase(Component* owner, std::type_index type, Setter set);
    ~NeedBase() = default;

  private:
    friend class Component;
    void Resolve(const Tree& tree);

    std::type_index type_;
    Setter set_;
    NeedBase* next_ = nullptr;  // the owner's next need
};

template <typename T>
using NeedRefOf = std::conditional_t<std::is_base_of_v<Component, T>, ComponentRef<T>, T*>;

template <typename T>
class Needs final : public NeedBase {
  public:
    explicit Needs(Component* owner) : NeedBase(owner, typeid(T), &Set) {}

    // Points the need elsewhere by hand (tests, or a component made outside a scene).
    Needs& operator=(T* value) {
        ref_ = NeedRefOf<T>(value);
        return *this;
    }
    T* get() const {
        if constexpr (std::is_base_of_v<Component, T>)
            return ref_.get();
        else
            return ref_;
    }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }  // NOLINT: reads like the pointer it replaces
    explicit operator bool() const { return get() != nullptr; }

  private:
    static void Set(NeedBase& self, void* provided) {
        static_cast<Needs&>(self).ref_ = NeedRefOf<T>(static_cast<T*>(provided));
    }
    NeedRefOf<T> ref_{};
};

}  // namespace engine
