// The guided first boards: the scripted tiles, the hand gliding along them, and the guide's end.
#include <algorithm>

#include "../persistence/TempDir.h"
#include "BoardFixture.h"
#include "persistence/Storage.h"

using engine::Vec2;

namespace {

class GuideTest : public BoardFixture {
  protected:
    void BootStep(int step, engine::Vec2 canvas = {1080, 1920}) {
        BootOptions o;
        o.guideStep = step;
        o.canvas = canvas;
        Boot(o);
    }
    std::vector<std::pair<CellXY, int>> GuideTiles() const {
        std::vector<std::pair<CellXY, int>> out;
        for (Dot* d : game->guideDot)
            out.push_back({{static_cast<int>(d->mPos.x), static_cast<int>(d->mPos.y)}, d->numberLevel});
        return out;
    }
    int TilesOnBoard() const {
        int n = 0;
        for (auto& col : game->dots)
            for (Dot* d : col) n += d ? 1 : 0;
        return n;
    }
    std::vector<CellXY> GuideCells() const {
        std::vector<CellXY> out;
        for (auto& [c, l] : GuideTiles()) out.push_back(c);
        return out;
    }
    bool HandShown() const { return panel->guideHand->activeSelf(); }
};

TEST_F(GuideTest, ScriptedBoardsOfSevenColumns) {
    struct Case {
        int step;
        std::vector<std::pair<CellXY, int>> tiles;  // in the hand's order
    };
    const std::vector<Case> cases = {
        {0, {{{3, 4}, 0}, {{3, 3}, 0}}},
        {1, {{{2, 3}, 0}, {{3, 3}, 0}, {{4, 3}, 1}}},
        {2, {{{1, 3}, 0}, {{2, 3}, 0}, {{3, 3}, 0}, {{4, 3}, 0}}},
        {3, {{{2, 3}, 0}, {{3, 3}, 0}, {{4, 3}, 0}, {{5, 3}, 1}, {{6, 3}, 2}}},
    };
    for (const auto& c : cases) {
        BootStep(c.step);
        EXPECT_TRUE(game->isGuide);
        EXPECT_EQ(GuideTiles(), c.tiles) << "step " << c.step;
        EXPECT_EQ(TilesOnBoard(), static_cast<int>(c.tiles.size())) << "the rest of the board is empty";
        for (auto& [cell, level] : c.tiles) {
            ASSERT_NE(At(cell), nullptr);
            EXPECT_EQ(At(cell)->node().anchoredPosition, Pos(cell)) << "shown in place";
        }
        EXPECT_EQ(game->holdTouchTim, 0) << "no fill, no settle";
    }
}

TEST_F(GuideTest, FirstBoardUsesTheLeftMiddleColumn) {
    struct Case {
        engine::Vec2 canvas;
        int columns, column;
    };
    const Case cases[] = {{{900, 1920}, 6, 2}, {{1080, 1920}, 7, 3}, {{1150, 1920}, 8, 3}};
    for (const auto& c : cases) {
        BootStep(0, c.canvas);
        ASSERT_EQ(game->cellSizeX, c.columns);
        EXPECT_EQ(GuideCells(), (std::vector<CellXY>{{c.column, 4}, {c.column, 3}})) << c.columns;
    }
}

TEST_F(GuideTest, HandGlidesFromTheFirstTileToTheNext) {
    BootStep(0);
    Vec2 a = Pos({3, 4}), b = Pos({3, 3});
    // The first frame shows the hand on the first tile itself. After that each 0.1 s is an eighth
    // of the 0.8 s pass, hence the steps of 0.125.
    for (float f : {0.0f, 0.125f, 0.25f}) {
        rt->RunFrame(0.1f);
        ASSERT_TRUE(HandShown());
        Vec2 p = panel->guideHand->anchoredPosition;
        Vec2 expect = Vec2::Lerp(a, b, f);
        EXPECT_NEAR(p.x, expect.x, 1e-3) << f;
        EXPECT_NEAR(p.y, expect.y, 1e-3) << f;
    }
    EXPECT_TRUE(panel->txtGuide->activeSelf());
    EXPECT_FALSE(panel->labNow->activeSelf());
    // One pass takes 0.8 s, then it starts over from the first tile.
    bool restarted = false;
    // Eight more frames reach past the end of the pass wherever the restart falls between them. It
    // is recognised by the hand standing on the first tile or by a clock that has just begun
    // again.
    for (int i = 0; i < 8 && !restarted; ++i) {
        rt->RunFrame(0.1f);
        restarted = panel->guideHand->anchoredPosition == a || game->guideMvTime <= 0.1f + 1e-6f;
    }
    EXPECT_TRUE(restarted);
}

TEST_F(GuideTest, HandHidesWhileATileIsHeld) {
    BootStep(0);
    Frames(2);
    ASSERT_TRUE(HandShown());
    // Press and release on one cell make a chain of a single tile, which cannot merge.
    MousePress(Pos({3, 4}));
    EXPECT_FALSE(HandShown());
    MouseRelease(Pos({3, 4}));
    Frames(1);
    EXPECT_TRUE(HandShown()) << "a release without a merge shows it again";
}

TEST_F(GuideTest, GuidedMergeDealsTheNextBoardASecondLater) {
    BootStep(0);
    size_t mark = SoundMark();
    DragAndRelease({{3, 4}, {3, 3}});
    EXPECT_EQ(GameUser::Instance->guideStep, 1);
    EXPECT_EQ(panel->targetScore(), 0) << "no points during the guide";
    EXPECT_FALSE(game->state.undoDotList);
    EXPECT_EQ(game->holdTouchTim, 0.1f) << "no fill";
    auto sounds = SoundsSince(mark);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "pageflip_more"), 0);
    RunSeconds(0.9f);
    EXPECT_EQ(TilesOnBoard(), 1) << "only the merged tile until the next board";
    RunSeconds(0.2f);
    EXPECT_EQ(GuideCells(), (std::vector<CellXY>{{2, 3}, {3, 3}, {4, 3}}));
    EXPECT_EQ(TilesOnBoard(), 3) << "the previous board was cleared";
    EXPECT_EQ(game->guideMvTime < 0.2f, true);
    EXPECT_TRUE(game->needGuideHand);
}

TEST_F(GuideTest, LastGuidedMergeScoresAndStartsTheGame) {
    BootStep(3);
    Dot* target = At(6, 3);
    size_t mark = SoundMark();
    DragAndRelease(GuideCells());
    EXPECT_FALSE(game->isGuide);
    EXPECT_FALSE(game->needGuideHand);
    EXPECT_EQ(GameUser::Instance->guideStep, 4);
    EXPECT_EQ(panel->targetScore(), 18);
    EXPECT_EQ(target->numberLevel, 3) << "leaves a 16";
    EXPECT_EQ(At(6, 0), target) << "and it falls to the bottom of its empty column";
    EXPECT_EQ(TilesOnBoard(), 42) << "the fill completes the board";
    auto sounds = SoundsSince(mark);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "pageflip_more"), 1);
    EXPECT_NE(Storage::ReadConfig(Storage::TypeInfos, "").find("\"guideStep\":4"), std::string::npos)
        << "the record was saved";
    Frames(1);
    EXPECT_FALSE(HandShown());
}

TEST_F(GuideTest, PartialChainOnTheLastBoardAlsoEndsTheGuide) {
    BootStep(3);
    std::vector<Dot*> rest = {At(4, 3), At(5, 3), At(6, 3)};
    DragAndRelease({{2, 3}, {3, 3}});
    EXPECT_FALSE(game->isGuide);
    EXPECT_EQ(panel->targetScore(), 4);
    // The other guide tiles stay, fallen to the bottom, and random tiles fill in around them.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(At(4 + i, 0), rest[static_cast<size_t>(i)]);
        EXPECT_EQ(rest[static_cast<size_t>(i)]->numberLevel, i);
    }
    EXPECT_EQ(TilesOnBoard(), 42);
}

TEST_F(GuideTest, NoEndCheckDuringTheGuide) {
    BootStep(1);
    game->holdTouchTim = 0.05f;
    RunSeconds(0.5f);
    EXPECT_FALSE(game->IsInvoking("GameFinish"));
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
}

// Boards too small for the scripted tiles (step 3 needs 5 columns, step 0 three rows) start the
// normal game, and for good: the record says the guide is done, so these games are saved too.
TEST_F(GuideTest, BoardTooSmallForTheScriptedTilesStartsTheNormalGame) {
    struct Case {
        engine::Vec2 canvas;
        int columns, rows;
        bool guide;
    };
    // The canvases come in pairs on either side of each limit: 4 and 5 columns, 2 and 3 rows. The
    // boot is at step 0, whose tiles need a single column, so the four-column case shows that the
    // size is judged for the whole script and not for the current step.
    const Case cases[] = {
        {{600, 1920}, 4, 6, false},
        {{1080, 800}, 7, 2, false},
        {{720, 1920}, 5, 6, true},
        {{1080, 910}, 7, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        BootStep(0, c.canvas);
        ASSERT_EQ(game->cellSizeX, c.columns);
        ASSERT_EQ(game->cellSizeY, c.rows);
        EXPECT_EQ(game->isGuide, c.guide);
        // The checks after this branch describe a normal game, so cases that keep the guide stop
        // here.
        if (c.guide) {
            EXPECT_EQ(GameUser::Instance->guideStep, 0);
            EXPECT_EQ(TilesOnBoard(), 2);
            continue;
        }
        EXPECT_EQ(TilesOnBoard(), c.columns * c.rows);
        EXPECT_EQ(GameUser::Instance->guideStep, 4);
        EXPECT_NE(Storage::ReadConfig(Storage::TypeInfos, "").find("\"guideStep\":4"), std::string::npos);
        RunSeconds(1.5f);
        EXPECT_EQ(Storage::ReadConfig(Storage::TypeInfos, "").find("\"lastGames\":[]"), std::string::npos)
            << "the dealt board is saved as it comes to rest";
    }
}

// Only the guide's end saves its progress: a restart continues from the step last saved.
TEST_F(GuideTest, RestartContinuesFromTheSavedStep) {
    TempDir dir;
    BootOptions o;
    o.guideStep = 0;
    o.prefsFile = dir / "prefs.sqlite3";
    Boot(o);
    DragAndRelease(GuideCells());
    ASSERT_EQ(GameUser::Instance->guideStep, 1);
    RunSeconds(1.1f);
    GameUser::Save();  // as a theme change would
    DragAndRelease(GuideCells());
    ASSERT_EQ(GameUser::Instance->guideStep, 2) << "in memory only";

    o.keepRecord = true;
    Boot(o);
    EXPECT_EQ(GameUser::Instance->guideStep, 1);
    EXPECT_TRUE(game->isGuide);
    EXPECT_EQ(GuideCells(), (std::vector<CellXY>{{2, 3}, {3, 3}, {4, 3}})) << "the board of step 1";

    // The guide's end is saved: the next start is a normal game.
    for (int step = 1; step < 4; ++step) {
        RunSeconds(1.1f);
        DragAndRelease(GuideCells());
    }
    ASSERT_FALSE(game->isGuide);
    Boot(o);
    EXPECT_EQ(GameUser::Instance->guideStep, 4);
    EXPECT_FALSE(game->isGuide);
    EXPECT_EQ(TilesOnBoard(), game->cellSizeX * game->cellSizeY);
}

}  // namespace
