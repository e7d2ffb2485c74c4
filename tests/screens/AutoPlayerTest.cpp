// The built-in player: its choice of chain on crafted boards, and whole runs of games from the
// menu on, through the mouse only, as the program starts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestOptions.h"
#include "board/Game.h"
#include "board/RegisterBoardComponents.h"
#include "board/views/Dot.h"
#include "engine/core/Runtime.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "engine/ui/Elements.h"
#include "persistence/GameUser.h"
#include "persistence/PersistenceComponents.h"
#include "persistence/RewardScriptableObject.h"
#include "persistence/TempDir.h"
#include "screens/AutoPlayer.h"
#include "screens/ChainPicker.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/RegisterScreensComponents.h"
#include "screens/RevivePanel.h"
#include "screens/UIManager.h"
#include "services/InitScript.h"
#include "services/RegisterServicesComponents.h"

namespace {

using CellXY = ChainPicker::Cell;

// ---- the chain picker ----

// A 4 x 3 board; levels written row by row from the top, as the board is seen.
struct PickCase {
    const char* what;
    std::vector<std::vector<int>> rowsFromTop;  // -1 = empty or covered
    std::vector<CellXY> chain;                  // the expected choice (when it is the only one)
    int mergedLevel;                            // -1: no move
    size_t tiles;                               // the choice's length
};

ChainPicker::Levels FromRows(const std::vector<std::vector<int>>& rowsFromTop, int columns) {
    const int rows = static_cast<int>(rowsFromTop.size());
    ChainPicker::Levels levels(static_cast<size_t>(columns), std::vector<int>(static_cast<size_t>(rows)));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            levels[static_cast<size_t>(x)][static_cast<size_t>(y)] =
                rowsFromTop[static_cast<size_t>(rows - 1 - y)][static_cast<size_t>(x)];
    return levels;
}

TEST(ChainPickerTest, HighestMergeFirstThenTheLongestChain) {
    // Neighbours of (x, y): (x, y±1); in even columns (x±1, y) and (x±1, y-1); in odd columns
    // (x±1, y+1) and (x±1, y).
    const std::vector<PickCase> cases = {
        {"no two equal neighbours", {{0, 1, 0, 1}, {2, 3, 2, 3}, {4, 5, 4, 5}}, {}, -1, 0},
        {"the only pair", {{9, 8, 7, 6}, {5, 4, 3, 2}, {11, 0, 0, 10}}, {{1, 0}, {2, 0}}, 1, 2},
        // 2 + 2 + 4 = 8 beats 2 + 2 = 4; the same chain from (2, 0) back over (1, 0) is found later.
        {"the level one above extends the chain",
         {{9, 8, 7, 6}, {5, 4, 1, 12}, {11, 0, 0, 10}},
         {{1, 0}, {2, 0}, {2, 1}},
         2,
         3},
        // Two 8s (16) make a higher tile than three 2s (6, a 4), though the 2s are more.
        {"a higher tile beats a longer chain",
         {{2, 2, 9, 8}, {5, 4, 3, 12}, {0, 0, 0, 10}},
         {{0, 2}, {1, 2}},
         3,
         2},
        // 4 + 4 + 4 + 8 = 20 (a 16) beats 4 + 4 + 8 = 16 (a 16 too) by length.
        {"among chains to the same level the longest",
         {{1, 1, 1, 9}, {5, 7, 2, 12}, {0, 13, 6, 10}},
         {{0, 2}, {1, 2}, {2, 2}, {2, 1}},
         3,
         4},
        {"covered tiles are left out",
         {{-1, -1, 9, 8}, {5, 4, 3, 12}, {0, 0, 11, 10}},
         {{0, 0}, {1, 0}},
         1,
         2},
        // Six 2s (12, an 8) in two rows: all six, in one of the paths through them.
        {"a field of one level", {{0, 0, 0, 7}, {0, 0, 0, 8}, {9, 10, 11, 12}}, {}, 2, 6},
    };
    HexBoard board;
    board.cellSizeX = 4;
    board.cellSizeY = 3;
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ChainPicker::Choice choice = ChainPicker::Pick(board, FromRows(c.rowsFromTop, 4));
        EXPECT_EQ(choice.mergedLevel, c.mergedLevel);
        if (!c.chain.empty()) {
            EXPECT_EQ(choice.chain, c.chain);
        }
        EXPECT_EQ(choice.chain.size(), c.tiles);
        if (c.mergedLevel >= 0) {
            // Whatever it is, the choice obeys the link rule and sums to its level.
            ASSERT_GE(choice.chain.size(), 2u);
            const auto levels = FromRows(c.rowsFromTop, 4);
            int64_t sum = 0;
            for (size_t i = 0; i < choice.chain.size(); ++i) {
                const auto [x, y] = choice.chain[i];
                const int level = levels[static_cast<size_t>(x)][static_cast<size_t>(y)];
                sum += int64_t{2} << level;
                if (i == 0) continue;
                const auto [px, py] = choice.chain[i - 1];
                const int last = levels[static_cast<size_t>(px)][static_cast<size_t>(py)];
                EXPECT_TRUE(
                    HexBoard::CanLink(level, last, HexBoard::MaxLinkLevel(last, static_cast<int>(i))));
                bool neighbours = false;
                for (int k = 0; k < 6; ++k) {
                    int nx, ny;
                    if (board.Neighbour(px, py, k, nx, ny) && nx == x && ny == y) neighbours = true;
                }
                EXPECT_TRUE(neighbours) << "tile " << i;
            }
            EXPECT_EQ(HexBoard::MergeLevel(sum), choice.mergedLevel);
            EXPECT_EQ(sum, choice.points);
        }
    }
}

TEST(ChainPickerTest, AnExhaustedBudgetStillGivesAChainFoundSoFar) {
    HexBoard board;
    board.cellSizeX = 7;
    board.cellSizeY = 6;
    ChainPicker::Levels levels(7, std::vector<int>(6, 0));  // every tile a 2
    const ChainPicker::Choice small = ChainPicker::Pick(board, levels, 50);
    EXPECT_GE(small.chain.size(), 2u);
    const ChainPicker::Choice large = ChainPicker::Pick(board, levels);
    EXPECT_GE(large.mergedLevel, small.mergedLevel);
}

// ---- whole runs ----

// The main scene as the program builds it, on a manual clock, with the player from the first
// frame on. What the board and the screens did is counted here on its own, by game, to hold the
// player's report against.
class AutoPlayerRun {
  public:
    struct Seen {
        int64_t points = 0;  // added and taken back
        int scoredMerges = 0;
        int64_t topTile = 0;
        int reviveOffers = 0;
    };

    AutoPlayerRun(uint32_t seed, int games, const std::filesystem::path& store = {}) {
        RegisterBoardComponents();
        RegisterScreensComponents();
        RegisterServicesComponents();
        RegisterPersistenceComponents();
        engine::RuntimeOptions ro = TestOptions();
        ro.screenSize = {540, 960};
        if (!store.empty()) ro.prefs = engine::SqlitePreferenceStore::Open(store);
        ro.platform.dataPath = (std::filesystem::temp_directory_path() / "kolvina-autoplay-tests").string();
        rt = std::make_unique<engine::Runtime>(std::move(ro));
        AutoPlayer::MakeReplayable(*rt, seed);
        EXPECT_NE(rt->tree().Instantiate("scenes/main"), nullptr);
        player = AutoPlayer::Create(rt->tree(), {games, seed});
        subs.push_back(player->onLine.Add([this](const std::string& l) { lines.push_back(l); }));
        subs.push_back(player->onGameEnd.Add([this](const AutoPlayer::GameReport& r) {
            reports.push_back(r);
            seen.emplace_back();
        }));
        seen.emplace_back();
        Game* game = Game::main;
        subs.push_back(game->onScoreAdded.Add([this](int64_t points) {
            seen.back().points += points;
            if (points > 0) ++seen.back().scoredMerges;
        }));
    }

    // Frames until the player is done or the game time runs out; false on time out.
    bool Play(double maxSeconds) {
        UIManager* ui = UIManager::selfInstance;
        bool reviveShown = false;
        for (double t = 0; t < maxSeconds && !player->finished(); t += kFrame) {
            player->BeforeFrame();
            rt->RunFrame(kFrame);
            Game* game = Game::main;
            if (ui->gamePanel->node().activeInHierarchy())
                for (int x = 0; x < game->cellSizeX; ++x)
                    for (int y = 0; y < game->cellSizeY; ++y)
                        if (Dot* d = game->DotAt(x, y))
                            seen.back().topTile = std::max(seen.back().topTile, d->number);
            const bool revive = ui->revivePanel->node().activeInHierarchy();
            if (revive && !reviveShown) ++seen.back().reviveOffers;
            reviveShown = revive;
            lit = lit || game->state.tipStatus == TIPSTATUS::LIGHT;
            removing = removing || game->state.tipStatus == TIPSTATUS::REMOVE;
            RewardScriptableObject* tips = RewardScriptableObject::instance;
            const int32_t counts[3] = {tips->tipLightCount(), tips->tipRemoveCount(), tips->tipUndoCount()};
            for (int i = 0; i < 3; ++i) {
                if (lastCounts[i] >= 0 && counts[i] < lastCounts[i]) spent[i] += lastCounts[i] - counts[i];
                lastCounts[i] = counts[i];
            }
        }
        return player->finished();
    }

    static constexpr float kFrame = 1.0f / 60;
    std::unique_ptr<engine::Runtime> rt;
    AutoPlayer* player = nullptr;
    std::vector<std::string> lines;
    std::vector<AutoPlayer::GameReport> reports;
    std::vector<Seen> seen;  // one per game, the last one for the game under way
    bool lit = false, removing = false;
    int spent[3] = {0, 0, 0};  // light, remove, undo tips spent
    int32_t lastCounts[3] = {-1, -1, -1};
    std::vector<engine::Subscription> subs;
};

std::vector<std::string> PlayRun(uint32_t seed, int games) {
    AutoPlayerRun run(seed, games);
    EXPECT_TRUE(run.Play(3600));
    return run.lines;
}

TEST(AutoPlayerTest, PlaysFromTheMenuThroughTheGuideToTheResults) {
    TempDir data;
    const std::filesystem::path store = data.path() / "prefs.sqlite";
    constexpr int kGames = 3;
    int64_t storedBest = 0;
    {
        AutoPlayerRun run(7, kGames, store);
        ASSERT_EQ(GameUser::Instance->guideStep, 0) << "a first start: the guide runs";
        ASSERT_TRUE(run.Play(3 * 3600)) << "not done within three hours of game time";
        EXPECT_FALSE(run.player->stuck()) << run.player->problem();
        EXPECT_EQ(GameUser::Instance->guideStep, 4);
        ASSERT_EQ(run.reports.size(), static_cast<size_t>(kGames));
        ASSERT_EQ(run.lines.size(), static_cast<size_t>(kGames + 1));

        int64_t best = -1;
        for (int k = 0; k < kGames; ++k) {
            SCOPED_TRACE("game " + std::to_string(k + 1));
            const AutoPlayer::GameReport& r = run.reports[static_cast<size_t>(k)];
            const AutoPlayerRun::Seen& seen = run.seen[static_cast<size_t>(k)];
            EXPECT_EQ(r.index, k + 1);
            EXPECT_EQ(run.lines[static_cast<size_t>(k)], AutoPlayer::GameLine(r));
            EXPECT_GT(r.score, 0);
            EXPECT_EQ(r.score, seen.points);
            best = std::max(best, r.score);
            EXPECT_EQ(r.best, best);
            EXPECT_EQ(r.topTile, seen.topTile);
            // The guided boards score nothing but the last one: three merges more in the first game.
            EXPECT_EQ(r.moves, seen.scoredMerges + (k == 0 ? 3 : 0));
            // A video is always ready here: every game is offered its revive once, and takes it.
            EXPECT_EQ(seen.reviveOffers, 1);
            EXPECT_TRUE(r.revived);
        }
        EXPECT_EQ(run.lines.back(), AutoPlayer::SummaryLine(kGames, best, run.player->tipsUsed()));
        EXPECT_EQ(GameUser::Instance->bestRecord, best);
        // Each kind of tip was used, and the summary counts what the inventory lost.
        EXPECT_TRUE(run.lit);
        EXPECT_TRUE(run.removing);
        EXPECT_GT(run.spent[2], 0) << "no undo";
        EXPECT_EQ(run.player->tipsUsed(), run.spent[0] + run.spent[1] + run.spent[2]);
        storedBest = best;
    }
    // What the store keeps once the run is over is the printed best.
    engine::Runtime reader(TestOptions());
    reader.SetPrefs(engine::SqlitePreferenceStore::Open(store));
    InitScript::InitAll();
    EXPECT_EQ(GameUser::Instance->bestRecord, storedBest);
}

TEST(AutoPlayerTest, TheSameSeedReplaysTheSameGames) {
    const std::vector<std::string> first = PlayRun(11, 2);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(PlayRun(11, 2), first);
    EXPECT_NE(PlayRun(12, 2), first);
}

TEST(AutoPlayerTest, GivesUpWhenNothingItDoesChangesTheScreens) {
    AutoPlayerRun run(7, 1);
    // A full-window pointer target over everything takes every click.
    engine::Node* cover = run.rt->tree().CreateNode("cover");
    cover->anchorMin = {0, 0};
    cover->anchorMax = {1, 1};
    cover->sizeDelta = {0, 0};
    cover->AddComponent<engine::Picture>()->raycastTarget = true;
    ASSERT_TRUE(run.Play(AutoPlayer::kStuckSeconds + 10));
    EXPECT_TRUE(run.player->stuck());
    EXPECT_NE(run.player->problem().find("nothing changed"), std::string::npos) << run.player->problem();
    EXPECT_TRUE(run.lines.empty());
    EXPECT_FALSE(run.rt->input().mouseHeld());
}

}  // namespace
