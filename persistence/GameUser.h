// The player's persistent record: best score, guide progress, theme, and the unfinished game.
// Stored as one JSON document in the guarded entry "useInfo"; fields are written in declaration
// order. Reached as GameUser::Instance->field.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Slots.h"
#include "persistence/RewardScriptableObject.h"

class GameUser {
  public:
    int32_t guideStep = 0;  // guide runs while below 4
    bool alreadyRate = false;
    int64_t bestRecord = -1;  // -1: no game finished yet
    int32_t nowTheme = 0;
    bool forceTheme = false;
    bool forceChristmas = false;
    int32_t version = CurrentVersion();  // record version of the program that last wrote it
    std::vector<int32_t> lastGames;      // unfinished board, column by column; empty = none
    float lastTime = 0;                  // play time of the unfinished game, seconds
    int64_t lastRecord = 0;              // score of the unfinished game
    std::string dateStr;
    int32_t lastTipTimes = 0;
    int64_t lastTipTimeCount = 0;  // tips video offer locked until these Unix seconds; 0 = not locked
    bool isNewGame = true;         // the current game may still be revived once

    // The record version this program writes.
    static constexpr int32_t kVersion = 2;

    // The one record of the process (kept in the runtime).
    static inline engine::PerRuntime<GameUser> Instance;

    // Loads Instance from the store; true if a stored record was found and read. First completes
    // a save of the record with tip counts that a crash cut short.
    static bool ReadFromLocal();
    // Writes Instance to the store.
    static void Save();
    // Brings an older record up to the current version (and saves it).
    void CheckCompatible();
    // The running game as SaveLastGameData keeps it.
    struct GameSnapshot {
        std::vector<int32_t> levels;  // the board, column by column
        int64_t score = 0;            // the true score, not the one still counting up
        float time = 0;               // play time, seconds
    };
    // Gives the running game, or nullopt when none is on screen. The game screen installs it.
    using SnapshotSource = std::function<std::optional<GameSnapshot>()>;
    static inline engine::PerRuntime<SnapshotSource, struct SnapshotSourceKey> snapshotSource;

    // Snapshots the running game (score, time, board levels) into the record and saves. Tip counts
    // given here are stored in the same change as the record, so a crash never separates them.
    void SaveLastGameData(const std::vector<RewardScriptableObject::Change>& tips = {});
    // Forgets the unfinished game and re-arms the revive. Does not save.
    void ClearLastGameData();

    // The record as its stored JSON text.
    std::string ToJson() const;
    // A record from stored JSON text: missing keys keep their defaults, unknown keys are ignored.
    // nullopt (with the reason in *why) when the text is not a JSON object or a value has the wrong
    // type or range.
    static std::optional<GameUser> FromJson(std::string_view text, std::string* why = nullptr);

    // The program's record version (kVersion).
    static int32_t CurrentVersion() { return kVersion; }

    bool operator==(const GameUser&) const = default;
};
