// The player's persistent record: best score, guide progress, theme, and the unfinished game.
// Stored as one JSON document in the guarded entry "useInfo"; fields are written in declaration
// order. Reached as GameUser::Instance->field.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // The one record of the process.
    static std::unique_ptr<GameUser> Instance;

    // Loads Instance from the store; true if a stored record was found and read.
    static bool ReadFromLocal();
    // Writes Instance to the store.
    static void Save();
    // Brings an older record up to the current version (and saves it).
    void CheckCompatible();
    // Snapshots the running game (score, time, board levels) into the record and saves.
    void SaveLastGameData();
    // Forgets the unfinished game and re-arms the revive. Does not save.
    void ClearLastGameData();

    // The record as its stored JSON text.
    std::string ToJson() const;
    // A record from stored JSON text: missing keys keep their defaults, unknown keys are ignored.
    // nullopt (with the reason in *why) when the text is not a JSON object or a value has the wrong
    // type or range.
    static std::optional<GameUser> FromJson(std::string_view text, std::string* why = nullptr);

    // The program's record version (InitScript::version).
    static int32_t CurrentVersion();

    bool operator==(const GameUser&) const = default;
};
