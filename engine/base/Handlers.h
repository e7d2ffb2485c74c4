// Multicast handler list. Add returns a Subscription that unsubscribes when destroyed (or on
// Reset). Dispatch runs on a snapshot: changes made during a dispatch apply to the next one.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : cancel_(std::move(o.cancel_)) { o.cancel_ = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            cancel_ = std::move(o.cancel_);
            o.cancel_ = nullptr;
        }
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (cancel_) {
            auto c = std::move(cancel_);
            cancel_ = nullptr;
            c();
        }
    }
    // Keeps the handler for the list's lifetime.
    void Detach() { cancel_ = nullptr; }
    explicit operator bool() const { return static_cast<bool>(cancel_); }

  private:
    std::function<void()> cancel_;
};

template <typename... Args>
class Handlers {
  public:
    using Fn = std::function<void(Args...)>;
    Handlers() : state_(std::make_shared<State>()) {}
    Handlers(const Handlers&) = delete;
    Handlers& operator=(const Handlers&) = delete;

    [[nodiscard]] Subscription Add(Fn fn) {
        uint64_t id = ++state_->nextId;
        state_->items.push_back(std::make_shared<Item>(Item{id, std::move(fn)}));
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) s->Remove(id);
        });
    }
    // For handlers that live as long as the list.
    void AddForever(Fn fn) { Add(std::move(fn)).Detach(); }
    void Clear() { state_->items.clear(); }
    bool empty() const { return state_->items.empty(); }
    size_t size() const { return state_->items.size(); }

    // Calls every handler that was in the list when the dispatch began, in subscription order.
    void operator()(Args... args) const {
        State& s = *state_;
        if (s.dispatching) {  // nested dispatch: take a fresh snapshot
            auto snapshot = s.items;
            for (auto& item : snapshot) item->fn(args...);
            return;
        }
        s.dispatching = true;
        s.scratch.assign(s.items.begin(), s.items.end());  // reuses its capacity
        for (auto& item : s.scratch) item->fn(args...);
        s.scratch.clear();
        s.dispatching = false;
    }

    // Calls only the newest handler (the one added last and still subscribed), if any.
    void CallLast(Args... args) const {
        if (state_->items.empty()) return;
        std::shared_ptr<Item> last = state_->items.back();  // kept alive while it runs
        last->fn(args...);
    }

  private:
    struct Item {
        uint64_t id;
        Fn fn;
    };
    struct State {
        std::vector<std::shared_ptr<Item>> items;
        std::vector<std::shared_ptr<Item>> scratch;
        uint64_t nextId = 0;
        bool dispatching = false;
        void Remove(uint64_t id) {
            items.erase(std::remove_if(items.begin(), items.end(),
                                       [id](const std::shared_ptr<Item>& i) { return i->id == id; }),
                        items.end());
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
