// Resource paths, sound names and the tile level colours.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/base/Math.h"

class Res {
  public:
    static constexpr const char* GAME_LINE = "prefabs/line";
    static constexpr const char* GAME_DOT = "prefabs/dot";
    static constexpr const char* DATA_LOCALIZATION = "binaryData/localization";
    static constexpr const char* SNAPSHOT_FILE = "share.png";

    static constexpr const char* SFX_BTN = "btn";
    static constexpr const char* SFX_LEVEL_COMPLETE = "levelcomplete";
    static constexpr const char* SFX_CAMERA = "camera";
    static constexpr const char* SFX_SCORE = "sfx_score";
    static constexpr const char* SFX_DOT_HEAD = "p";  // chain sounds "p1" .. "p14"
    static constexpr const char* SFX_NEW_LEVEL = "newlevel";
    static constexpr const char* SFX_PAGE_FLIP = "pageflip";
    static constexpr const char* SFX_PAGE_FLIP_MORE = "pageflip_more";

    // Every sound the game plays (names in music/ without extension).
    static std::vector<std::string> SoundNames();

    // Colour of level L is LevelColor[L mod 15].
    static const std::array<engine::Color, 15> LevelColor;
    // Colour of a level (0 and up), wrapping around the table.
    static engine::Color ColorOfLevel(int level);
    // Colour of a tile's number on a body of that level: white or near-black, whichever reads better.
    static engine::Color NumberColorOfLevel(int level);
    static constexpr engine::Color kDarkNumber = engine::Color::FromBytes(28, 20, 26);
    static constexpr engine::Color kLightNumber = engine::Color::FromBytes(255, 255, 255);
    // Contrast ratio of two opaque colours by relative luminance (1 to 21).
    static float Contrast(engine::Color a, engine::Color b);
};
