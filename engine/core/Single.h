// The one live instance of a component type in a runtime ("register in create, clear in
// destroy, a second copy destroys itself"). Used as a static accessor in the type:
//   static inline engine::Single<Game> main;   ...   Game::main->GameInit();
// It reads as nullptr once the instance's node is destroyed; nothing is cleared by hand.
#pragma once
#include "engine/core/ComponentRef.h"
#include "engine/core/Slots.h"

namespace engine {

enum class SecondCopy {
    Replaces,        // the newest instance is the one (screens, controllers)
    DestroysItself,  // the first one stays and the newcomer's node is destroyed (bridges)
};

template <typename T>
class Single {
  public:
    Single() = default;
    Single(const Single&) = delete;
    Single& operator=(const Single&) = delete;

    // The live instance, or nullptr.
    static T* Get() {
        const ComponentRef<T>* ref = CurrentSlots().Find<ComponentRef<T>, Single>();
        return ref ? ref->get() : nullptr;
    }
    // Makes self the instance. False when another live one stays (self's node is then destroyed).
    static bool Register(T* self, SecondCopy rule = SecondCopy::Replaces) {
        auto& ref =
            CurrentSlots().GetOr<ComponentRef<T>, Single>([] { return std::make_unique<ComponentRef<T>>(); });
        if (T* other = ref.get(); other && other != self && rule == SecondCopy::DestroysItself) {
            self->node().Destroy();
            return false;
        }
        ref = self;
        return true;
    }

    T* operator->() const { return Get(); }
    operator T*() const { return Get(); }  // NOLINT: reads like the static field it stands for
};

}  // namespace engine
