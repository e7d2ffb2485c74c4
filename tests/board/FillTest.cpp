// Filling: falling tiles, staggered slides, the settle timer, new tile levels, restoring a
// saved board, and the tile pool.
#include <algorithm>
#include <climits>

#include "BoardFixture.h"
#include "board/Res.h"
#include "services/ads/TarvelAdsInstance.h"

using engine::Vec2;

namespace {

class FillTest : public BoardFixture {
  protected:
    void SetUp() override { Boot(); }
    void Empty(int x, int y) {
        Dot* d = At(x, y);
        game->dots[x][y] = nullptr;
        game->state.ClearCell(x, y);
        d->Clear(false);
    }
};

TEST_F(FillTest, ColumnWithGapsFallsAndRefillsStaggered) {
    // The first deal gives its tiles staggered waits. These must have run out, because the checks
    // below expect a wait of 0 on tiles that do not move.
    Settle();
    Dot* row0 = At(2, 0);
    Dot* row2 = At(2, 2);
    Dot* row4 = At(2, 4);
    Empty(2, 1);
    Empty(2, 3);
    Empty(2, 5);
    // FillDots adds to the time already there, so the total checked below needs a start of zero.
    game->holdTouchTim = 0;
    game->FillDots(false);

    EXPECT_EQ(At(2, 0), row0);
    EXPECT_EQ(row0->waitTim, 0);
    // The survivors of rows 0, 2 and 4 close up into rows 0, 1 and 2 in the same order. Row 0 does
    // not move and takes no turn in the stagger, so the first tile that falls waits 0 and the next
    // 0.1.
    EXPECT_EQ(At(2, 1), row2);
    EXPECT_EQ(row2->mPos, Vec2(2, 1));
    EXPECT_FLOAT_EQ(row2->waitTim, 0);
    EXPECT_EQ(At(2, 2), row4);
    EXPECT_EQ(row4->mPos, Vec2(2, 2));
    EXPECT_FLOAT_EQ(row4->waitTim, 0.1f);
    for (int y = 3; y <= 5; ++y) {
        Dot* d = At(2, y);
        ASSERT_NE(d, nullptr);
        EXPECT_NE(d, row0);
        EXPECT_EQ(d->mPos, Vec2(2, static_cast<float>(y)));
        // The new tiles carry on the column's stagger after the two fallen ones: rows 3, 4 and 5
        // wait 0.2, 0.3 and 0.4 s.
        EXPECT_FLOAT_EQ(d->waitTim, 0.1f * static_cast<float>(y - 1)) << "row " << y;
        // New tiles enter stacked above the board: rows 7, 8 and 9.
        Vec2 start = game->CellPosition(2, y + 4);
        EXPECT_NEAR(d->node().anchoredPosition.x, start.x, 1e-3);
        EXPECT_NEAR(d->node().anchoredPosition.y, start.y, 1e-3);
        EXPECT_NEAR(d->targetPos.y, Pos({2, y}).y, 1e-3);
    }
    // Base 0.12 plus 0.1 for each of the five tiles that moved in the column, two fallen and three
    // new.
    EXPECT_NEAR(game->holdTouchTim, 0.62f, 1e-5);
    // Other columns were full and did not move.
    for (int y = 0; y < 6; ++y) EXPECT_EQ(At(3, y)->waitTim, 0);
}

TEST_F(FillTest, FullBoardOnlyAddsTheBaseSettleTime) {
    Settle();
    std::vector<Dot*> before;
    for (auto& col : game->dots) before.insert(before.end(), col.begin(), col.end());
    game->holdTouchTim = 0.05f;
    game->FillDots(false);
    std::vector<Dot*> after;
    for (auto& col : game->dots) after.insert(after.end(), col.begin(), col.end());
    EXPECT_EQ(before, after);
    // Adds the base 0.12 to the 0.05 still left instead of replacing it; with no tile moving there
    // is no stagger to add.
    EXPECT_NEAR(game->holdTouchTim, 0.17f, 1e-6);
}

TEST_F(FillTest, FirstFillSettleTimeCoversTheTallestColumn) {
    // A fresh board moves six tiles per column: 0.12 + 0.1 * 6, counted down by one frame step.
    game->GameInit();
    // Seven columns move six tiles each, yet the time counts one column's six, not all 42.
    EXPECT_NEAR(game->holdTouchTim, 0.72f - rt->clock().deltaTime(), 1e-5);
}

TEST_F(FillTest, NewGameDealsOnlyTwosFoursAndEights) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        rt->random().InitState(seed);
        game->GameInit();
        EXPECT_EQ(game->state.nowMaxLv, 3);
        for (auto& col : game->dots)
            for (Dot* d : col) {
                ASSERT_NE(d, nullptr);
                EXPECT_GE(d->numberLevel, 0);
                EXPECT_LE(d->numberLevel, 2);
            }
    }
}

TEST(BoardStateTest, NewTileCeiling) {
    struct Case {
        int columns, rows, extra, nowMaxLv, ceiling;
    };
    const Case cases[] = {
        {7, 6, 0, 3, 3},        {7, 6, 0, 5, 5},   {7, 6, 0, 20, 7},
        {3, 3, 0, 20, 3},       {7, 6, -5, 20, 3},  // a negative extra lowers the ceiling only down to 3
        {7, 6, 2, 20, 9},       {7, 6, 2, 8, 8},   {7, 6, INT_MAX, 20, 20},
        {7, 6, INT_MIN, 20, 3},  // any 32-bit extra, without overflow
    };
    for (const auto& c : cases) {
        BoardState board;
        board.Reset(c.columns, c.rows);
        board.nowMaxLv = c.nowMaxLv;
        EXPECT_EQ(board.NewLevelCeiling(c.extra), c.ceiling)
            << c.columns << "x" << c.rows << " extra " << c.extra;
    }
}

// The game screen hands the board the ad bridge's extra levels when a game starts.
TEST_F(FillTest, NewTileCeilingTakesTheExtraLevelsOfTheAdBridge) {
    TarvelAdsInstance* ads = ui->TAinstance;  // the scene's ad bridge
    ASSERT_NE(ads, nullptr);
    ads->adData.gameExtraLevel = 2;
    panel->UpdateLevel();
    game->state.nowMaxLv = 20;
    const int base = game->cellSizeX + game->cellSizeY - 6;
    EXPECT_EQ(game->NewLevelCeiling(), base + 2);
    ads->node().Destroy();  // the bridge is gone
    rt->RunFrame(kFrame);
    panel->UpdateLevel();
    game->state.nowMaxLv = 20;
    EXPECT_EQ(game->NewLevelCeiling(), base) << "no ad bridge: no extra levels";
}

TEST_F(FillTest, NewTilesNeverPassTheCeilingOnAHighGame) {
    game->state.nowMaxLv = 30;
    for (int i = 0; i < 30; ++i) {
        for (int x = 0; x < 7; ++x) Empty(x, 5);
        game->FillDots(false);
        for (int x = 0; x < 7; ++x) EXPECT_LT(At(x, 5)->numberLevel, 7);
    }
}

TEST_F(FillTest, SavedBoardIsRestoredCellForCell) {
    std::vector<int32_t> saved;
    for (int i = 0; i < 42; ++i) saved.push_back((i * 7) % 12);
    GameUser::Instance->lastGames = saved;
    game->GameInit();
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 6; ++y) EXPECT_EQ(At(x, y)->numberLevel, saved[x * 6 + y]) << x << "," << y;
    EXPECT_EQ(game->state.nowMaxLv, 11);
    // Saved tiles enter from above like any new board.
    EXPECT_GT(At(0, 0)->node().anchoredPosition.y, Pos({0, 5}).y);
}

TEST_F(FillTest, LowSavedBoardKeepsTheStartingMaximum) {
    GameUser::Instance->lastGames.assign(42, 1);
    game->GameInit();
    EXPECT_EQ(game->state.nowMaxLv, 3);
}

TEST_F(FillTest, ShortSavedBoardFillsTheRestRandomly) {
    GameUser::Instance->lastGames.assign(10, 9);
    game->GameInit();
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 6; ++y) {
            if (x * 6 + y < 10) {
                EXPECT_EQ(At(x, y)->numberLevel, 9);
            } else {
                EXPECT_LT(At(x, y)->numberLevel, 7) << "random levels below the 7 x 6 ceiling";
            }
        }
    EXPECT_EQ(game->state.nowMaxLv, 9);
}

TEST_F(FillTest, LongSavedBoardIgnoresTheExtraLevels) {
    std::vector<int32_t> saved(42, 2);
    saved.resize(50, 30);
    GameUser::Instance->lastGames = saved;
    game->GameInit();
    for (auto& col : game->dots)
        for (Dot* d : col) EXPECT_EQ(d->numberLevel, 2);
    EXPECT_EQ(game->state.nowMaxLv, 3);
}

TEST_F(FillTest, SavedLevelsOutOfRangeAreClamped) {
    struct Case {
        int32_t saved;
        int level;
        int64_t number;
    };
    const Case cases[] = {
        {INT_MIN, 0, 2},
        {-5, 0, 2},
        {0, 0, 2},
        {61, 61, int64_t{1} << 62},
        {62, 61, int64_t{1} << 62},
        {1000, 61, int64_t{1} << 62},
        {INT_MAX, 61, int64_t{1} << 62},
    };
    for (const auto& c : cases) {
        GameUser::Instance->lastGames = {c.saved};
        game->GameInit();
        Dot* d = At(0, 0);
        EXPECT_EQ(d->numberLevel, c.level) << c.saved;
        EXPECT_EQ(d->number, c.number) << c.saved;
        EXPECT_EQ(d->imgDot->color, Res::LevelColor[static_cast<size_t>(c.level % 15)]) << c.saved;
        EXPECT_EQ(game->state.nowMaxLv, std::max(3, c.level)) << c.saved;
    }
}

TEST_F(FillTest, TileClearedTwiceIsPooledOnce) {
    Dot* d = At(4, 4);
    game->dots[4][4] = nullptr;
    size_t before = game->cacheDots.size();
    d->Clear(false);
    // The second call must not add the tile again. A tile pooled twice could be handed out for two
    // cells at once.
    d->Clear(false);
    EXPECT_EQ(game->cacheDots.size(), before + 1);
    EXPECT_EQ(std::count(game->cacheDots.begin(), game->cacheDots.end(), d), 1);
    EXPECT_FALSE(d->node().activeSelf());
}

TEST_F(FillTest, SecondGameReusesGridAndPooledViews) {
    // The address of the column's storage shows whether the grid is kept or allocated again.
    const auto* column0 = game->dots[0].data();
    size_t views = DotViews().size();
    EXPECT_EQ(views, 42u);
    size_t mark = SoundMark();
    game->GameInit();
    EXPECT_EQ(game->dots[0].data(), column0);
    EXPECT_EQ(DotViews().size(), views);
    // The 42 old tiles go through the pool and are dealt again, so the pool ends empty and no new
    // view is created.
    EXPECT_TRUE(game->cacheDots.empty());
    EXPECT_EQ(ActiveDots(), 42);
    auto sounds = SoundsSince(mark);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "pageflip_more"), 1);
}

TEST_F(FillTest, GameInitResetsThePlayState) {
    game->state.status = PLAYSTATUS::STOP;
    game->state.nowMaxLv = 12;
    game->state.undoDotList.emplace();
    game->state.undoDotTarget = SimpleDot(3, {1, 1});
    game->state.undoScore = -40;
    game->state.tipStatus = TIPSTATUS::LIGHT;
    game->GameInit();
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
    EXPECT_EQ(game->state.nowMaxLv, 3);
    EXPECT_FALSE(game->state.undoDotList);
    EXPECT_FALSE(game->state.undoDotTarget);
    EXPECT_EQ(game->state.undoScore, 0);
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::NONE);
    EXPECT_FALSE(game->isGuide);
}

}  // namespace

namespace {

// A board that cannot be sized is refused when the scene is built, before anything runs.
TEST(BoardSettings, BadSceneValuesRefuseTheBoard) {
    // The component types have to be registered before a scene can name them. No fixture boots
    // here, because the test needs Game::main to be null until a valid scene is built.
    RegisterBoardComponents();
    engine::Runtime rt{TestOptions()};
    // Pairs a component with the field its error has to name. The heights fail at both ends: zero
    // and negative, but also positive ones far too small or far too large for a usable number of
    // rows.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "Game", "cellHeight": 0})", "cellHeight"},
        {R"({"type": "Game", "cellHeight": -150})", "cellHeight"},
        {R"({"type": "Game", "cellHeight": 0.001})", "cellHeight"},
        {R"({"type": "Game", "cellHeight": 1e30})", "cellHeight"},
        {R"({"type": "Game", "cellHeight": 150, "offset": [-10, 10]})", "offset"},
    };
    for (const auto& [component, named] : cases) {
        nlohmann::json scene = {{"name", "Board"}, {"components", {nlohmann::json::parse(component)}}};
        EXPECT_EQ(rt.tree().InstantiateJson(scene), nullptr) << component;
        EXPECT_NE(rt.tree().lastBuildError().find(named), std::string::npos) << rt.tree().lastBuildError();
        EXPECT_EQ(Game::main, nullptr) << "no board was created";
    }
    // Uses the same runtime after five refusals. A refused scene must not block a valid one, and
    // the successful build has to clear the last error.
    nlohmann::json good = {{"name", "Board"}, {"components", {{{"type", "Game"}, {"cellHeight", 150}}}}};
    EXPECT_NE(rt.tree().InstantiateJson(good), nullptr);
    EXPECT_TRUE(rt.tree().lastBuildError().empty());
}

}  // namespace
