// Objects kept once per runtime, by key type. The game's process-wide state (settings, the ad
// SDKs in force, the bridge side, the player record...) lives here, so a new runtime starts from
// fresh values and nothing has to be reset by hand. Freed with the runtime, newest first, after
// its tree.
#pragma once
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Slots {
  public:
    Slots() = default;
    ~Slots() { Clear(); }
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    // The value under Key, or nullptr when none was made yet.
    template <typename T, typename Key = T>
    T* Find() const {
        const size_t i = IndexOf<Key>();
        return i < entries_.size() ? static_cast<T*>(entries_[i].value) : nullptr;
    }
    // The value under Key, made by make() (returning std::unique_ptr<T>) on first use.
    template <typename T, typename Key = T, typename Make>
    T& GetOr(Make&& make) {
        if (T* v = Find<T, Key>()) return *v;
        return Set<T, Key>(make());
    }
    template <typename T, typename Key = T>
    T& Get() {
        return GetOr<T, Key>([] { return std::make_unique<T>(); });
    }
    // Replaces the value under Key (the old one is freed at once).
    template <typename T, typename Key = T>
    T& Set(std::unique_ptr<T> value) {
        const size_t i = IndexOf<Key>();
        if (i >= entries_.size()) entries_.resize(i + 1);
        Entry& e = entries_[i];
        Entry old = e;
        e.value = value.release();
        e.free = [](void* p) { delete static_cast<T*>(p); };
        e.order = ++made_;
        if (old.value) old.free(old.value);
        return *static_cast<T*>(e.value);
    }
    // Frees everything, newest first.
    void Clear();

  private:
    struct Entry {
        void* value = nullptr;
        void (*free)(void*) = nullptr;
        unsigned long order = 0;
    };
    static size_t NextIndex();
    template <typename Key>
    static size_t IndexOf() {
        static const size_t index = NextIndex();
        return index;
    }
    std::vector<Entry> entries_;
    unsigned long made_ = 0;
};

// The current runtime's slots; without a runtime, one set for the process.
Slots& CurrentSlots();

// A process-wide value reached through a static name (AudioSystem::isSound) but kept in the
// current runtime's slots. The initial value is copied in on first use in each runtime.
template <typename T, typename Key = T>
class PerRuntime {
  public:
    PerRuntime() = default;
    explicit PerRuntime(T initial) : initial_(std::make_shared<const T>(std::move(initial))) {}

    T& get() const {
        return CurrentSlots().GetOr<T, PerRuntime>([this] {
            // Read here in every instantiation: a type that cannot be copied starts empty.
            [[maybe_unused]] const auto& initial = initial_;
            if constexpr (std::is_copy_constructible_v<T>) {
                if (initial) return std::make_unique<T>(*initial);
            }
            return std::make_unique<T>();
        });
    }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }
    operator T&() const { return get(); }  // NOLINT: reads like the plain field it stands for
    template <typename U>
    const PerRuntime& operator=(U&& v) const {
        get() = std::forward<U>(v);
        return *this;
    }
    PerRuntime(const PerRuntime&) = delete;
    PerRuntime& operator=(const PerRuntime&) = delete;

  private:
    std::shared_ptr<const T> initial_;
};

}  // namespace engine
