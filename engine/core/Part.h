// A scene part a component uses, declared once as a field:
//     engine::Part<engine::Label> labNow{this, "labNow", "topRect/labNow"};
// After the component's Load the tree reads the key from the component's scene data (a string
// there replaces the default path); before OnCreate it finds the path below the component's node
// ("" names that node itself). Part<Node> holds the node, any other Part<T> the T on that node.
// A missing node or component, or one destroyed since, reads as nullptr.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>

#include "engine/core/ComponentRef.h"

namespace engine {

// Declares a part with no default path: it stays empty unless the scene data names one.
struct NoPath {};
inline constexpr NoPath kNoPath{};

// What every part shares; the owner keeps its parts in a list threaded through them.
class PartBase {
  public:
    PartBase(const PartBase&) = delete;
    PartBase& operator=(const PartBase&) = delete;

    const std::string& key() const { return key_; }    // its name in the owner's scene data
    const std::string& path() const { return path_; }  // below the owner's node; "" = that node
    bool hasPath() const { return hasPath_; }          // false: left out, never looked up

  protected:
    // Sets the part to what lies at the found node (nullptr when nothing was found).
    using Setter = void (*)(PartBase& self, Node* found);
    PartBase(Component* owner, std::string key, std::string path, Setter set);
    PartBase(Component* owner, std::string key, NoPath, Setter set);
    ~PartBase() = default;

  private:
    friend class Component;
    void ReadPath(const nlohmann::json& data);
    void Resolve(Node& owner);

    std::string key_;
    std::string path_;
    bool hasPath_;
    Setter set_;
    PartBase* next_ = nullptr;  // the owner's next part
};

template <typename T>
using PartRefOf = std::conditional_t<std::is_same_v<T, Node>, NodeRef, ComponentRef<T>>;

// Reads like the NodeRef or ComponentRef<T> it is, so code taking those takes a part too.
// Declaring one needs T complete: the part looks its component up by type.
template <typename T>
class Part final : public PartBase, public PartRefOf<T> {
    using Ref = PartRefOf<T>;

  public:
    // The key doubles as the default path.
    Part(Component* owner, const std::string& key) : PartBase(owner, key, key, &Set) {}
    Part(Component* owner, std::string key, std::string path)
        : PartBase(owner, std::move(key), std::move(path), &Set) {}
    Part(Component* owner, std::string key, NoPath) : PartBase(owner, std::move(key), kNoPath, &Set) {}

    // Points the part elsewhere by hand; its path stays as it was.
    Part& operator=(T* target) {
        Ref::operator=(Ref(target));
        return *this;
    }

    T* get() const { return Ref::get(); }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }  // NOLINT: reads like the pointer it replaces
    explicit operator bool() const { return get() != nullptr; }

  private:
    static void Set(PartBase& self, Node* found) {
        auto& part = static_cast<Part&>(self);
        if constexpr (std::is_same_v<T, Node>)
            part = found;
        else
            part = found ? found->GetComponent<T>() : nullptr;
    }
};

}  // namespace engine
