#include "board/Res.h"

using engine::Color;

const std::array<Color, 15> Res::LevelColor = {
    Color::FromBytes(255, 61, 172), Color::FromBytes(245, 193, 55),  Color::FromBytes(20, 149, 253),
    Color::FromBytes(43, 195, 0),   Color::FromBytes(176, 119, 100), Color::FromBytes(255, 137, 0),
    Color::FromBytes(125, 91, 243), Color::FromBytes(194, 30, 92),   Color::FromBytes(99, 65, 78),
    Color::FromBytes(20, 100, 169), Color::FromBytes(9, 115, 119),   Color::FromBytes(108, 55, 37),
    Color::FromBytes(41, 63, 101),  Color::FromBytes(84, 33, 131),   Color::FromBytes(0, 0, 0),
};

Color Res::ColorOfLevel(int level) {
    int n = static_cast<int>(LevelColor.size());
    int i = level % n;
    if (i < 0) i += n;  // levels are never negative; keep the index in the table anyway
    return LevelColor[static_cast<size_t>(i)];
}
