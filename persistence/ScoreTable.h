// The local score table of this player: the ten best finished games and the statistics of all of
// them, kept as one JSON text under the plain preference "scoreTable".
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/store/PreferenceStore.h"

// One finished game as the table keeps it.
struct FinishedGame {
    int64_t score = 0;
    int64_t topTile = 0;  // the number on the highest tile made (2, 4, 8, ...)
    int32_t moves = 0;
    double playTime = 0;  // seconds
    engine::LocalDate date;
    bool operator==(const FinishedGame&) const = default;
};

class ScoreTable {
  public:
    static constexpr const char* Key = "scoreTable";
    static constexpr size_t kRows = 10;

    std::vector<FinishedGame> best;  // at most kRows, the highest score first (ties: the earlier game)
    int64_t games = 0;
    int64_t scoreSum = 0;  // kept from overflowing: it stops at the largest 64-bit number
    int64_t bestScore = 0;
    int64_t highestTile = 0;
    double totalTime = 0;
    std::optional<engine::LocalDate> lastDay;  // the last day a game was finished
    int32_t streak = 0;                        // days in a row up to lastDay
    int32_t longestStreak = 0;

    // Takes in one finished game: the ten best, the sums, the day's streak.
    void Add(const FinishedGame& game);
    // Whole average score, 0 without games.
    int64_t Average() const { return games > 0 ? scoreSum / games : 0; }
    // Days in a row played up to today: the streak while its last day is today or yesterday, else 0.
    int32_t CurrentStreak(engine::LocalDate today) const;

    std::string ToJson() const;
    // A text that is no table reads as nothing; out-of-range values as the nearest valid one.
    static std::optional<ScoreTable> FromJson(std::string_view text);

    // The table in the store (an empty one when none is kept or it cannot be read, with a warning
    // for the latter); Write keeps this one there.
    static ScoreTable Read(const engine::PreferenceStore& store);
    void Write(engine::PreferenceStore& store) const;

    // Days since 1970-01-01 of a calendar day.
    static int64_t DayNumber(engine::LocalDate date);
};
