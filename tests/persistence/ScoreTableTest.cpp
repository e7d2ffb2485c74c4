// The local score table: the ten best games in order, the statistics of all, the streak of days
// played, and the stored text read back kept to its ranges.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "persistence/ScoreTable.h"

namespace {

using engine::LocalDate;

FinishedGame Game(int64_t score, LocalDate day = {2026, 3, 2}, int64_t tile = 512, int32_t moves = 20,
                  double seconds = 60) {
    return {score, tile, moves, seconds, day};
}

TEST(ScoreTable, KeepsTheTenBestInScoreOrderAndTheStatisticsOfAll) {
    ScoreTable t;
    // Twelve games; 700 comes twice (the earlier one stays above), the two lowest drop out.
    const int64_t scores[] = {300, 700, 100, 1200, 700, 50, 900, 400, 800, 600, 200, 1000};
    for (size_t i = 0; i < std::size(scores); ++i)
        t.Add(Game(scores[i], {2026, 3, 2}, 64 << i, static_cast<int32_t>(i), 10.0 * static_cast<double>(i)));
    ASSERT_EQ(t.best.size(), ScoreTable::kRows);
    const int64_t expected[] = {1200, 1000, 900, 800, 700, 700, 600, 400, 300, 200};
    for (size_t i = 0; i < ScoreTable::kRows; ++i) EXPECT_EQ(t.best[i].score, expected[i]) << i;
    EXPECT_EQ(t.best[4].moves, 1) << "of two equal scores the earlier game stays above";
    EXPECT_EQ(t.best[5].moves, 4);
    EXPECT_EQ(t.games, 12);
    EXPECT_EQ(t.bestScore, 1200);
    EXPECT_EQ(t.Average(), 6950 / 12);
    EXPECT_EQ(t.highestTile, int64_t{64} << 11);
    EXPECT_DOUBLE_EQ(t.totalTime, 660.0);
    EXPECT_EQ(ScoreTable{}.Average(), 0);

    // Sums stop at the largest number instead of wrapping; odd inputs are taken as none.
    ScoreTable big;
    big.Add(Game(std::numeric_limits<int64_t>::max()));
    big.Add(Game(5, {2026, 3, 2}, -4, -3, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(big.scoreSum, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(big.best[1].topTile, 0);
    EXPECT_EQ(big.best[1].moves, 0);
    EXPECT_DOUBLE_EQ(big.totalTime, 60.0);
}

TEST(ScoreTable, TheStreakCountsDaysInARow) {
    struct Step {
        LocalDate day;
        int streak, longest;
    };
    const Step steps[] = {
        {{2026, 2, 27}, 1, 1}, {{2026, 2, 27}, 1, 1},  // the same day again
        {{2026, 2, 28}, 2, 2}, {{2026, 3, 1}, 3, 3},   // across the month's end
        {{2026, 3, 4}, 1, 3},                          // a gap starts again
        {{2026, 3, 5}, 2, 3},  {{2026, 3, 1}, 1, 3},   // a clock set back starts again too
    };
    ScoreTable t;
    for (const Step& s : steps) {
        t.Add(Game(10, s.day));
        EXPECT_EQ(t.streak, s.streak) << s.day.month << "-" << s.day.day;
        EXPECT_EQ(t.longestStreak, s.longest) << s.day.month << "-" << s.day.day;
    }
    ScoreTable run;
    run.Add(Game(10, {2026, 12, 31}));
    run.Add(Game(10, {2027, 1, 1}));
    EXPECT_EQ(run.CurrentStreak({2027, 1, 1}), 2) << "played today";
    EXPECT_EQ(run.CurrentStreak({2027, 1, 2}), 2) << "played yesterday: today can still carry it on";
    EXPECT_EQ(run.CurrentStreak({2027, 1, 3}), 0);
    EXPECT_EQ(ScoreTable{}.CurrentStreak({2027, 1, 3}), 0);
}

TEST(ScoreTable, ReadsBackWhatItWroteAndKeepsAHandEditToItsRanges) {
    ScoreTable t;
    t.Add(Game(900, {2026, 3, 1}, 2048, 41, 75.5));
    t.Add(Game(1500, {2026, 3, 2}));
    const auto back = ScoreTable::FromJson(t.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->best, t.best);
    EXPECT_EQ(back->games, 2);
    EXPECT_EQ(back->lastDay, t.lastDay);
    EXPECT_EQ(back->streak, 2);
    EXPECT_DOUBLE_EQ(back->totalTime, t.totalTime);

    const auto edited = ScoreTable::FromJson(R"({
        "games": -5, "scoreSum": 1e300, "totalTime": -3, "streak": 99999999999, "lastDay": "2026-02-30x",
        "best": [
            {"score": 10, "topTile": 4, "moves": 1, "playTime": 1, "date": "2026-03-01"},
            {"score": 99, "topTile": -8, "moves": 1e12, "playTime": "long", "date": "2026-03-02"},
            {"score": 50, "date": "not a day"},
            "not a row",
            {"score": 77, "date": "2026-03-03"}
        ]})");
    ASSERT_TRUE(edited);
    ASSERT_EQ(edited->best.size(), 3u) << "rows without a day are left out";
    EXPECT_EQ(edited->best[0].score, 99) << "sorted again";
    EXPECT_EQ(edited->best[0].topTile, 0);
    EXPECT_EQ(edited->best[0].moves, std::numeric_limits<int32_t>::max());
    EXPECT_DOUBLE_EQ(edited->best[0].playTime, 0);
    EXPECT_EQ(edited->best[1].score, 77);
    EXPECT_EQ(edited->games, 3) << "at least the rows it shows";
    EXPECT_EQ(edited->scoreSum, std::numeric_limits<int64_t>::max());
    EXPECT_DOUBLE_EQ(edited->totalTime, 0);
    EXPECT_FALSE(edited->lastDay);
    EXPECT_EQ(edited->streak, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(edited->bestScore, 99);

    for (const char* broken : {"", "[1, 2]", "{\"games\": ", "null"})
        EXPECT_FALSE(ScoreTable::FromJson(broken)) << broken;
    engine::MemoryPreferenceStore store;
    store.SetString(ScoreTable::Key, "{broken");
    engine::LogCapture log;
    EXPECT_EQ(ScoreTable::Read(store).games, 0);
    EXPECT_TRUE(log.Contains("could not be read")) << log.Text();
    t.Write(store);
    EXPECT_EQ(ScoreTable::Read(store).best, t.best);
}

TEST(ScoreTable, DayNumbersCountFromTheEpoch) {
    EXPECT_EQ(ScoreTable::DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(ScoreTable::DayNumber({2000, 3, 1}) - ScoreTable::DayNumber({2000, 2, 28}), 2) << "2000 leaps";
    EXPECT_EQ(ScoreTable::DayNumber({2100, 3, 1}) - ScoreTable::DayNumber({2100, 2, 28}), 1)
        << "2100 does not";
    EXPECT_EQ(ScoreTable::DayNumber({2027, 1, 3}), 20821);
}

}  // namespace
