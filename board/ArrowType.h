// Direction of a gesture.
#pragma once

enum class ArrowType {
    Null = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    Left = 4,
};
