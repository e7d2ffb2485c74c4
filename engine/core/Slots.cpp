#include "engine/core/Slots.h"

#include <algorithm>
#include <atomic>

namespace engine {

size_t Slots::NextIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Slots::Clear() {
    // A value's destructor may still read older values, never newer ones.
    while (true) {
        auto it = std::max_element(entries_.begin(), entries_.end(),
                                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
        if (it == entries_.end() || !it->value) break;
        Entry e = *it;
        *it = Entry{};
        e.free(e.value);
    }
    entries_.clear();
}

}  // namespace engine
