// Delayed calls: scheduling, cancelling and running them when due.
#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Tree.h"

namespace engine {

void Tree::Invoke(Component* owner, std::string_view name, float delay, std::function<void()> fn) {
    invokes_.push_back({owner, std::string(name), rt_.clock().time() + std::max(0.0f, delay), std::move(fn)});
}

void Tree::CancelInvoke(const Component* owner, std::string_view name) {
    for (auto& i : invokes_)
        if (i.owner == owner && i.name == name) i.cancelled = true;
    for (auto& i : invokesDue_)
        if (i.owner == owner && i.name == name) i.cancelled = true;
}

void Tree::CancelAllInvokes(const Component* owner) {
    for (auto& i : invokes_)
        if (i.owner == owner) i.cancelled = true;
    for (auto& i : invokesDue_)
        if (i.owner == owner) i.cancelled = true;
}

bool Tree::IsInvoking(const Component* owner, std::string_view name) const {
    for (auto& i : invokes_)
        if (i.owner == owner && !i.cancelled && i.name == name) return true;
    return false;
}

void Tree::RunInvokes() {
    if (invokes_.empty()) return;
    const double now = rt_.clock().time();
    // Move the due ones out first: a call may schedule or cancel others.
    invokesDue_.clear();
    for (auto& i : invokes_)
        if (!i.cancelled && i.dueAt <= now + 1e-9) {
            invokesDue_.push_back(std::move(i));
            i.cancelled = true;
        }
    invokes_.erase(
        std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& i) { return i.cancelled; }),
        invokes_.end());
    std::stable_sort(invokesDue_.begin(), invokesDue_.end(),
                     [](const InvokeEntry& a, const InvokeEntry& b) { return a.dueAt < b.dueAt; });
    for (size_t k = 0; k < invokesDue_.size(); ++k) {
        if (invokesDue_[k].cancelled || invokesDue_[k].owner->destroyed_) continue;
        invokesDue_[k].cancelled = true;
        auto fn = std::move(invokesDue_[k].fn);
        if (fn) fn();
    }
    invokesDue_.clear();
}

}  // namespace engine
