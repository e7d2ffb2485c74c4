// Waiting routines as C++20 coroutines:
//   engine::Routine Fade() { co_await engine::WaitSeconds(0.5f); ...; co_await engine::WaitEndOfFrame(); }
// Start one with Component::StartRoutine(name, Fade()). The body runs at once up to its first wait.
#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { None, Seconds, UnscaledSeconds, NextFrame, EndOfFrame };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    float seconds = 0;
};

class Routine {
  public:
    struct promise_type {
        WaitRequest wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    bool valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

  private:
    Handle h_{};
};

// Awaitable that records what the routine waits for and suspends it.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = request; }
    void await_resume() const noexcept {}
};

// Waits this many seconds of scaled time.
inline WaitAwaiter WaitSeconds(float s) { return {{WaitKind::Seconds, s}}; }
// Waits this many seconds of unscaled time.
inline WaitAwaiter WaitUnscaledSeconds(float s) { return {{WaitKind::UnscaledSeconds, s}}; }
// Resumes in the next frame, after the frame calls.
inline WaitAwaiter WaitNextFrame() { return {{WaitKind::NextFrame, 0}}; }
// Resumes after every component had its frame call and the frame was drawn.
inline WaitAwaiter WaitEndOfFrame() { return {{WaitKind::EndOfFrame, 0}}; }

}  // namespace engine
