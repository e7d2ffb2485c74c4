// The player's persistent record: best score, guide progress, theme, and the unfinished game.
// Stored as one JSON document in the guarded entry "useInfo"; fields are written in declaration
// order. The run's record is GameUser::Instance; the scene hands it to the components that need it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/model/BoardState.h"
#include "engine/core/Slots.h"
#include "persistence/RewardScriptableObject.h"

class GameUser {
  public:
    int32_t guideStep = 0;  // guide runs while below kGuideSteps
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
    int32_t lastMoves = 0;         // moves of the unfinished game (kept after the older fields)

    // The record version this program writes.
    static constexpr int32_t kVersion = 2;
    // The guided boards: guideStep counts those done.
    static constexpr int32_t kGuideSteps = 4;

    // The one record of the process (kept in the runtime).
    static inline engine::PerRuntime<GameUser> Instance;

    // Loads this record from the store; true if a stored record was found and read (else this one
    // is left as it was). First completes a save of the record with tip counts that a crash cut
    // short.
    bool ReadStored();
    // Writes this record to the store.
    void Store() const;
    // The same for Instance, for start-up and the callers that have no record at hand.
    static bool ReadFromLocal() { return Instance->ReadStored(); }
    static void Save() { Instance->Store(); }
    // Brings an older record up to the current version (and saves it).
    void CheckCompatible();
    // Keeps the running game (board levels, score, play time) in the record and saves: the one way
    // every save of a game goes (a settled move, a tip, the pause, leaving). Tip counts given here
    // are stored in the same change as the record, so a crash never separates them. The guided
    // boards are never kept, nor is a game that is not on screen (board nullptr): then only the
    // tip counts are stored. A store that failed a write (a full disk) tries again here, and the
    // run's SaveStatus follows what it says, as it does after Store.
    void SaveLastGameData(const BoardState* board,
                          const std::vector<RewardScriptableObject::Change>& tips = {});
    void SaveLastGameData(const BoardState& board,
                          const std::vector<RewardScriptableObject::Change>& tips = {}) {
        SaveLastGameData(&board, tips);
    }
    // Forgets the unfinished game and re-arms the revive. Does not save.
    void ClearLastGameData();

    // The record as its stored JSON text.
    std::string ToJson() const;
    // A record from stored JSON text: missing keys keep their defaults, unknown keys are ignored.
    // nullopt (with the reason in *why) when the text is not a JSON object or a value has the wrong
    // type; a value out of its field's range reads as the nearest one within, with a warning.
    static std::optional<GameUser> FromJson(std::string_view text, std::string* why = nullptr);

    // The program's record version (kVersion).
    static int32_t CurrentVersion() { return kVersion; }

    bool operator==(const GameUser&) const = default;
};
