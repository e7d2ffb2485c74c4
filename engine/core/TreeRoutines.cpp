// Waiting routines: starting, stopping and resuming them at their waits.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Tree.h"

namespace engine {

void Tree::StartRoutine(Component* owner, std::string_view name, Routine routine) {
    if (!routine.valid()) return;
    StopRoutine(owner, name);
    if (!owner->shown_) return;  // like a hidden object, it cannot start routines
    auto e = std::make_unique<RoutineEntry>();
    e->owner = owner;
    e->name = std::string(name);
    e->handle = routine.Release();
    RoutineEntry& ref = *e;
    routines_.push_back(std::move(e));
    Step(ref);  // runs at once up to the first wait
}

void Tree::Step(RoutineEntry& e) {
    e.running = true;
    e.handle.promise().wait = {};
    e.handle.resume();
    e.running = false;
    if (e.stopped || e.handle.done()) {
        e.stopped = true;
        return;
    }
    const WaitRequest w = e.handle.promise().wait;
    e.kind = w.kind;
    e.frame = rt_.clock().frameCount();
    if (w.kind == WaitKind::Seconds) e.resumeAt = rt_.clock().time() + w.seconds;
    if (w.kind == WaitKind::UnscaledSeconds) e.resumeAt = rt_.clock().unscaledTime() + w.seconds;
}

void Tree::StopRoutine(const Component* owner, std::string_view name) {
    for (auto& e : routines_)
        if (e->owner == owner && !e->stopped && e->name == name) e->stopped = true;
}

void Tree::StopAllRoutines(const Component* owner) {
    for (auto& e : routines_)
        if (e->owner == owner) e->stopped = true;
}

bool Tree::IsRoutineRunning(const Component* owner, std::string_view name) const {
    for (auto& e : routines_)
        if (e->owner == owner && !e->stopped && e->name == name) return true;
    return false;
}

void Tree::RunRoutines(bool endOfFrame) {
    const double now = rt_.clock().time();
    const double unow = rt_.clock().unscaledTime();
    const int64_t frame = rt_.clock().frameCount();
    // Index loop: routines started while we run are appended and wait for their own turn.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped || e.running) continue;
        bool due = false;
        switch (e.kind) {
            case WaitKind::EndOfFrame:
                due = endOfFrame;
                break;
            case WaitKind::NextFrame:
                due = !endOfFrame && frame > e.frame;
                break;
            case WaitKind::Seconds:
                due = !endOfFrame && frame > e.frame && now >= e.resumeAt - 1e-9;
                break;
            case WaitKind::UnscaledSeconds:
                due = !endOfFrame && frame > e.frame && unow >= e.resumeAt - 1e-9;
                break;
            case WaitKind::None:
                due = !endOfFrame && frame > e.frame;
                break;
        }
        if (due) Step(e);
    }
    // Free finished and stopped routines that are not on the stack.
    for (auto& e : routines_)
        if (e->stopped && !e->running && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineEntry>& e) { return !e->handle; }),
                    routines_.end());
}

}  // namespace engine
