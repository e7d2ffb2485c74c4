#include "board/Res.h"

#include <algorithm>
#include <cmath>

using engine::Color;

const std::array<Color, 15> Res::LevelColor = {
    Color::FromBytes(255, 61, 172), Color::FromBytes(245, 193, 55),  Color::FromBytes(20, 149, 253),
    Color::FromBytes(43, 195, 0),   Color::FromBytes(176, 119, 100), Color::FromBytes(255, 137, 0),
    Color::FromBytes(125, 91, 243), Color::FromBytes(194, 30, 92),   Color::FromBytes(99, 65, 78),
    Color::FromBytes(20, 100, 169), Color::FromBytes(9, 115, 119),   Color::FromBytes(108, 55, 37),
    Color::FromBytes(41, 63, 101),  Color::FromBytes(84, 33, 131),   Color::FromBytes(0, 0, 0),
};

const std::array<Color, 15> Res::SafeLevelColor = {
    Color::FromBytes(136, 90, 83),  Color::FromBytes(185, 34, 5),   Color::FromBytes(244, 215, 247),
    Color::FromBytes(172, 250, 15), Color::FromBytes(86, 17, 9),    Color::FromBytes(183, 129, 240),
    Color::FromBytes(157, 180, 26), Color::FromBytes(135, 1, 243),  Color::FromBytes(64, 253, 126),
    Color::FromBytes(30, 59, 169),  Color::FromBytes(235, 75, 161), Color::FromBytes(249, 178, 173),
    Color::FromBytes(68, 32, 62),   Color::FromBytes(43, 177, 85),  Color::FromBytes(5, 2, 75),
};

namespace {
size_t Wrapped(int value, int n) {
    int i = value % n;
    if (i < 0) i += n;  // levels are never negative; keep the index in the table anyway
    return static_cast<size_t>(i);
}
}  // namespace

Color Res::ColorOfLevel(int level) { return ColorOfLevel(level, safeColors); }

Color Res::ColorOfLevel(int level, bool safe) {
    const auto& table = safe ? SafeLevelColor : LevelColor;
    return table[Wrapped(level, static_cast<int>(table.size()))];
}

std::string Res::MarkOfLevel(int level) {
    return "mark" + std::to_string(Wrapped(level / kLevelsPerBand, kMarkCount));
}

namespace {
// Undoes the sRGB curve, because luminance weights apply to linear light only.
float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
}  // namespace

float Res::Contrast(Color a, Color b) {
    float la = Luminance(a), lb = Luminance(b);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Res::NumberColorOfLevel(int level) { return NumberColorOfLevel(level, safeColors); }

Color Res::NumberColorOfLevel(int level, bool safe) {
    Color body = ColorOfLevel(level, safe);
    return Contrast(body, kLightNumber) >= Contrast(body, kDarkNumber) ? kLightNumber : kDarkNumber;
}

std::vector<std::string> Res::SoundNames() {
    std::vector<std::string> names = {SFX_BTN,       SFX_LEVEL_COMPLETE, SFX_CAMERA,        SFX_SCORE,
                                      SFX_NEW_LEVEL, SFX_PAGE_FLIP,      SFX_PAGE_FLIP_MORE};
    for (int i = 1; i <= 14; ++i) {
        std::string name = SFX_DOT_HEAD;
        name += std::to_string(i);
        names.push_back(std::move(name));
    }
    return names;
}
