// A node's rectangle in canvas units, for tests that check what lies over or inside what.
#pragma once
#include <algorithm>

#include "engine/core/Node.h"

namespace sdltest {

// {left, bottom, right, top}.
struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

inline Box BoxOf(const engine::Node& n) {
    const engine::Vec2 s = n.Size();
    const engine::Affine w = n.WorldTransform();
    const engine::Vec2 a = w.Apply({-n.pivot.x * s.x, -n.pivot.y * s.y});
    const engine::Vec2 b = w.Apply({(1 - n.pivot.x) * s.x, (1 - n.pivot.y) * s.y});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace sdltest
