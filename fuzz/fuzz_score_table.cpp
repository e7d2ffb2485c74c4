// Arbitrary bytes as the stored score table: reading must never crash, and must give either no
// table or one whose rows are at most ten, in score order, every value within its range; what is
// written reads back the same, and a game added to it keeps all of that.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "persistence/ScoreTable.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckRanges(const ScoreTable& t) {
    Check(t.best.size() <= ScoreTable::kRows);
    Check(std::is_sorted(t.best.begin(), t.best.end(),
                         [](const FinishedGame& a, const FinishedGame& b) { return a.score > b.score; }));
    for (const FinishedGame& g : t.best) {
        Check(g.score >= 0 && g.topTile >= 0 && g.moves >= 0);
        Check(std::isfinite(g.playTime) && g.playTime >= 0);
        Check(g.date.month >= 1 && g.date.month <= 12 && g.date.day >= 1 && g.date.day <= 31);
        Check(g.score <= t.bestScore && g.topTile <= t.highestTile);
    }
    Check(t.games >= static_cast<int64_t>(t.best.size()));
    Check(t.scoreSum >= 0 && t.streak >= 0 && t.longestStreak >= 0);
    Check(std::isfinite(t.totalTime) && t.totalTime >= 0);
    Check(t.Average() >= 0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto table = ScoreTable::FromJson(text);
    if (!table) return 0;
    CheckRanges(*table);
    auto again = ScoreTable::FromJson(table->ToJson());
    Check(again.has_value());
    Check(again->best == table->best && again->games == table->games && again->scoreSum == table->scoreSum &&
          again->lastDay == table->lastDay && again->streak == table->streak &&
          again->longestStreak == table->longestStreak);
    table->Add({size > 0 ? data[0] * 1000 : 0, 2048, 30, 61.5, {2026, 3, 2}});
    CheckRanges(*table);
    return 0;
}
