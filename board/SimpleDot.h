// One tile as the undo snapshot keeps it: its level and board coordinates.
#pragma once
#include "engine/base/Math.h"

struct SimpleDot {
    int numberLevel = 0;
    engine::Vec2 mPos{};
    SimpleDot() = default;
    SimpleDot(int level, engine::Vec2 pos) : numberLevel(level), mPos(pos) {}
    bool operator==(const SimpleDot&) const = default;
};
