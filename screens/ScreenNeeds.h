// Needs of the screen classes that cannot be complete where a screen declares the need: the screen
// root's header includes the panels, and the menu and the panels it uses need each other.
// engine::Needs looks at its type where the field is declared; the needs below look at it only
// where they are made (ScreenNeeds.cpp) and where they are read. They are declared like any other
// need:
//     engine::Needs<UIManager> ui{this};
#pragma once
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Needs.h"

class MenuPanel;
class UIManager;

// A need of the component type T, which may be incomplete where the need is declared.
template <typename T>
class LateNeed : public engine::NeedBase {
  public:
    explicit LateNeed(engine::Component* owner) : NeedBase(owner, typeid(T), &Set) {}

    // Points the need elsewhere by hand (tests, or a component made outside a scene).
    LateNeed& operator=(T* value) {
        ref_ = value;
        return *this;
    }
    T* get() const { return ref_.get(); }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }  // NOLINT: reads like the pointer it replaces
    explicit operator bool() const { return get() != nullptr; }

  private:
    static void Set(NeedBase& self, void* provided) {
        static_cast<LateNeed&>(self).ref_ = static_cast<T*>(provided);
    }
    engine::ComponentRef<T> ref_{};  // checked: reads nullptr once the component's node is gone
};

namespace engine {

template <>
class Needs<UIManager> final : public LateNeed<UIManager> {
  public:
    explicit Needs(Component* owner);
    using LateNeed::operator=;
};

template <>
class Needs<MenuPanel> final : public LateNeed<MenuPanel> {
  public:
    explicit Needs(Component* owner);
    using LateNeed::operator=;
};

}  // namespace engine
