// Resource paths, sound names and the tile level colours.
#pragma once
#include <array>

#include "engine/Math.h"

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

    // Colour of level L is LevelColor[L mod 15].
    static const std::array<engine::Color, 15> LevelColor;
    // Colour of a level (0 and up), wrapping around the table.
    static engine::Color ColorOfLevel(int level);
};
