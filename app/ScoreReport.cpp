#include "app/ScoreReport.h"

#include <cstdio>
#include <system_error>

#include "engine/sdl/SdlApp.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "screens/GamePanel.h"
#include "services/LocalFormat.h"

namespace {
std::string Padded(std::string text, size_t width) {
    // Widths in characters; every character here is one byte (digits, commas, Latin dates).
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}
}  // namespace

std::string ScoreReport::Text(const ScoreTable& t, engine::LocalDate today) {
    const std::string en = "en";
    std::string out = "Best games\n";
    if (t.best.empty())
        out += "  (no finished games yet)\n";
    else
        out += "   #       score  top tile  moves     time  date\n";
    for (size_t i = 0; i < t.best.size(); ++i) {
        const FinishedGame& g = t.best[i];
        out += Padded(std::to_string(i + 1), 4) + Padded(LocalFormat::Number(g.score, en), 12) +
               Padded(LocalFormat::Number(g.topTile, en), 10) + Padded(LocalFormat::Number(g.moves, en), 7) +
               Padded(GamePanel::PlayTimeText(g.playTime), 9) + "  " + LocalFormat::Date(g.date, en) + "\n";
    }
    out += "\n";
    out += "Games played: " + LocalFormat::Number(t.games, en) + "\n";
    out += "Best: " + LocalFormat::Number(t.bestScore, en) + "\n";
    out += "Average: " + LocalFormat::Number(t.Average(), en) + "\n";
    out += "Highest tile: " + LocalFormat::Number(t.highestTile, en) + "\n";
    out += "Total play time: " + LocalFormat::Duration(t.totalTime) + "\n";
    out += "Current streak (days): " + LocalFormat::Number(t.CurrentStreak(today), en) + "\n";
    out += "Longest streak (days): " + LocalFormat::Number(t.longestStreak, en) + "\n";
    return out;
}

int ScoreReport::Print(const std::filesystem::path& dataDir, engine::LocalDate today,
                       const std::string& name) {
    ScoreTable table;
    static const engine::sdl::SdlAppConfig kDefaults;  // the program keeps its store under this name
    const std::filesystem::path file = dataDir / kDefaults.preferenceFile;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(file, &error);
        if (!store) {
            std::fprintf(stderr, "%s: the scores cannot be read: %s\n", name.c_str(), error.c_str());
            return 1;
        }
        table = ScoreTable::Read(*store);
    }
    std::fputs(Text(table, today).c_str(), stdout);
    return 0;
}
