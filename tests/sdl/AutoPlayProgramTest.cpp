// kolvina --autoplay: its flags, and the program playing headless from a fresh data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "app/CommandLine.h"
#include "engine/store/SqlitePreferenceStore.h"

namespace {

using engine::sdl::CommandLine;
using engine::sdl::ParsedCommandLine;

// A line the player prints, read back; nothing unless it is exactly in the printed form (the
// numbers printed again give the same line).
struct GameLine {
    int number = 0, moves = 0;
    long long score = 0, best = 0, topTile = 0;
};
// Reads with sscanf, then prints the values back and compares. The scan alone is too lax: it skips
// extra spaces, accepts leading zeros and ignores whatever follows the last field.
std::optional<GameLine> ReadGameLine(const std::string& line) {
    GameLine g;
    char revived[4] = {};
    if (std::sscanf(line.c_str(), "game %d: score %lld, best %lld, top tile %lld, moves %d, revived %3s",
                    &g.number, &g.score, &g.best, &g.topTile, &g.moves, revived) != 6)
        return std::nullopt;
    char again[200];
    std::snprintf(again, sizeof again, "game %d: score %lld, best %lld, top tile %lld, moves %d, revived %s",
                  g.number, g.score, g.best, g.topTile, g.moves, revived);
    // "game 01: ..." scans as 1 but prints back as "game 1: ...", so it is refused here, as is a
    // line with text after yes or no.
    if (line != again || (std::string(revived) != "yes" && std::string(revived) != "no")) return std::nullopt;
    return g;
}
struct Summary {
    int games = 0;
    long long best = 0, tips = 0;
};
// The same scan and reprint as ReadGameLine: "tips used: 3x" scans as 3, and the x missing from
// the reprint gives it away.
std::optional<Summary> ReadSummary(const std::string& line) {
    Summary s;
    if (std::sscanf(line.c_str(), "games: %d, best: %lld, tips used: %lld", &s.games, &s.best, &s.tips) != 3)
        return std::nullopt;
    char again[120];
    std::snprintf(again, sizeof again, "games: %d, best: %lld, tips used: %lld", s.games, s.best, s.tips);
    if (line != again) return std::nullopt;
    return s;
}

TEST(AutoPlayFlags, GamesAndSeedGoWithAutoplay) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int games;
        uint32_t seed;
    };
    // Left out, both default to 1. 4294967295 is the largest uint32_t, and one more must be
    // refused, not wrapped round to seed 0. Either flag without --autoplay is an error, even
    // beside a valid --headless.
    const Case cases[] = {
        {{"--autoplay"}, true, 1, 1},
        {{"--autoplay", "--headless", "--games", "20", "--seed", "7"}, true, 20, 7},
        {{"--seed=0", "--games=3", "--autoplay"}, true, 3, 0},
        {{"--autoplay", "--seed", "4294967295"}, true, 1, 4294967295u},
        {{"--autoplay", "--seed", "4294967296"}, false, 0, 0},
        {{"--autoplay", "--seed", "-1"}, false, 0, 0},
        {{"--autoplay", "--seed"}, false, 0, 0},
        {{"--autoplay", "--games", "0"}, false, 0, 0},
        {{"--autoplay", "--games", "two"}, false, 0, 0},
        {{"--autoplay=yes"}, false, 0, 0},
        {{"--games", "3"}, false, 0, 0},
        {{"--seed", "3", "--headless"}, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        ParsedCommandLine p = CommandLine::Parse(c.args);
        if (!c.ok) {
            EXPECT_EQ(p.action, ParsedCommandLine::Action::Error);
            EXPECT_FALSE(p.error.empty());
            continue;
        }
        ASSERT_EQ(p.action, ParsedCommandLine::Action::Run) << p.error;
        EXPECT_TRUE(p.options.autoplay);
        EXPECT_EQ(p.options.games, c.games);
        EXPECT_EQ(p.options.seed, c.seed);
    }
    EXPECT_FALSE(CommandLine::Parse(std::vector<std::string>{"--headless"}).options.autoplay);
    const std::string usage = CommandLine::Usage("kolvina");
    for (const char* flag : {"--autoplay", "--games N", "--seed S"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

#ifdef KOLVINA_EXE
// The starting values stand for "not known". storedBest stays -2 when no best could be read from
// the store, and the test's own best is never below -1, so the two cannot match by accident.
struct ProgramRun {
    int status = -1;
    std::string out;
    int64_t storedBest = -2;
};

// Runs the program through the shell and waits for it, then gathers its exit status, its standard
// output and the best it left on disk.
ProgramRun AutoPlay(const std::filesystem::path& data, int games, int seed) {
    ProgramRun r;
    // Beside the data folder, not in it: the shell creates this file before the program starts,
    // and the folder has to be still untouched then.
    const std::filesystem::path outFile = data.string() + ".out";
    const std::string cmd = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" KOLVINA_EXE
                            "' --autoplay --headless --games " +
                            std::to_string(games) + " --seed " + std::to_string(seed) + " --data-dir '" +
                            data.string() + "' >'" + outFile.string() + "' 2>/dev/null";
    const int raw = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code; a program ended by a signal has no exit
    // code and gives -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    r.out = text.str();
    if (auto store = engine::SqlitePreferenceStore::Open(data / "preferences.sqlite")) {
        // With exceptions off, bad JSON comes back as a discarded value, which is no object, so
        // storedBest keeps its -2.
        auto record = nlohmann::json::parse(store->GetString("key_useInfo", "{}"), nullptr, false);
        if (record.is_object()) r.storedBest = record.value("bestRecord", int64_t{-2});
    }
    return r;
}

TEST(AutoPlayProgram, PlaysTheGamesAndReplaysThemFromTheSameSeed) {
    sdltest::TempDir tmp;
    constexpr int kGames = 4;
    const ProgramRun first = AutoPlay(tmp / "first", kGames, 7);
    ASSERT_EQ(first.status, 0) << first.out;

    std::vector<std::string> lines;
    std::istringstream in(first.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kGames + 1)) << first.out;
    long long best = -1;
    for (int k = 0; k < kGames; ++k) {
        const std::optional<GameLine> g = ReadGameLine(lines[static_cast<size_t>(k)]);
        ASSERT_TRUE(g.has_value()) << lines[static_cast<size_t>(k)];
        EXPECT_EQ(g->number, k + 1);
        best = std::max(best, g->score);
        EXPECT_EQ(g->best, best) << "a fresh record's best is the best score so far";
    }
    const std::optional<Summary> sum = ReadSummary(lines.back());
    ASSERT_TRUE(sum.has_value()) << lines.back();
    EXPECT_EQ(sum->games, kGames);
    EXPECT_EQ(sum->best, best);
    EXPECT_EQ(first.storedBest, best) << "the stored record holds the printed best";

    // A second fresh folder, the same seed: the same run, byte for byte.
    const ProgramRun second = AutoPlay(tmp / "second", kGames, 7);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.storedBest, best);
}

// Reduced motion changes the drawing only: the same seed plays the same moves to the same scores.
TEST(AutoPlayProgram, ReducedMotionPlaysTheSameGames) {
    sdltest::TempDir tmp;
    constexpr int kGames = 3;
    const ProgramRun plain = AutoPlay(tmp / "plain", kGames, 7);
    ASSERT_EQ(plain.status, 0) << plain.out;
    std::filesystem::create_directories(tmp / "still");
    {
        auto store = engine::SqlitePreferenceStore::Open(tmp / "still" / "preferences.sqlite");
        ASSERT_NE(store, nullptr);
        store->SetString("reducedMotion", "true");
    }
    const ProgramRun still = AutoPlay(tmp / "still", kGames, 7);
    EXPECT_EQ(still.status, 0);
    EXPECT_EQ(still.out, plain.out);
    auto store = engine::SqlitePreferenceStore::Open(tmp / "still" / "preferences.sqlite");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("reducedMotion", ""), "true") << "the run kept the setting";
}
#endif

}  // namespace
