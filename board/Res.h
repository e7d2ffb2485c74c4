// Resource paths, sound names and the tile level colours.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Slots.h"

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
    // The colour-blind safe palette: any two of its colours stay at least 20 apart (CIE76 in
    // CIELAB) as seen with normal sight and through protanopia, deuteranopia and tritanopia as
    // simulated by Machado, Oliveira and Fernandes (2009), and every one keeps a 4.5:1 contrast
    // with its number (tools/gen_safe_palette.py found it).
    static const std::array<engine::Color, 15> SafeLevelColor;
    // Levels of one band share a shape mark drawn on the tile with the safe palette.
    static constexpr int kLevelsPerBand = 3;
    static constexpr int kMarkCount = 5;
    // The shape mark of a level: sprite "mark0" .. "mark4", by band, wrapping like the colours.
    static std::string MarkOfLevel(int level);
    // Tiles and links take the safe palette (the player's choice, set at start and when switched).
    static inline engine::PerRuntime<bool, struct SafeColorsKey> safeColors{false};
    // Colour of a level (0 and up) in the palette in force, wrapping around the table.
    static engine::Color ColorOfLevel(int level);
    static engine::Color ColorOfLevel(int level, bool safe);
    // Colour of a tile's number on a body of that level: white or near-black, whichever reads better.
    static engine::Color NumberColorOfLevel(int level);
    static engine::Color NumberColorOfLevel(int level, bool safe);
    static constexpr engine::Color kDarkNumber = engine::Color::FromBytes(28, 20, 26);
    static constexpr engine::Color kLightNumber = engine::Color::FromBytes(255, 255, 255);
    // Contrast ratio of two opaque colours by relative luminance (1 to 21).
    static float Contrast(engine::Color a, engine::Color b);
};
