// Chains: the link rule, the distance test, shortening, chain sounds, and the merge with its
// level, points, undo snapshot and new highest level.
#include <algorithm>
#include <cmath>
#include <limits>

#include "BoardFixture.h"
#include "services/ads/TarvelAdsInstance.h"

using engine::Vec2;

namespace {

class ChainTest : public BoardFixture {
  protected:
    void SetUp() override { Boot(); }

    // Row 0 from the left holds these levels; everything else is distinct.
    std::vector<CellXY> Row0(const std::vector<int>& levels) {
        std::vector<std::pair<CellXY, int>> cells;
        std::vector<CellXY> chain;
        for (size_t i = 0; i < levels.size(); ++i) {
            cells.push_back({{static_cast<int>(i), 0}, levels[i]});
            chain.push_back({static_cast<int>(i), 0});
        }
        Place(cells);
        return chain;
    }
    // 16 cells, each a neighbour of the one before: row 0 rightwards, row 1 back, then up.
    static std::vector<CellXY> Snake() {
        std::vector<CellXY> s;
        for (int x = 0; x < 7; ++x) s.push_back({x, 0});
        for (int x = 6; x >= 0; --x) s.push_back({x, 1});
        s.push_back({0, 2});
        s.push_back({1, 2});
        return s;
    }
};

TEST(MergeLevel, LargestLevelNotAboveTheSum) {
    struct Case {
        int64_t sum;
        int level;
    };
    // A tile of level L is worth 2^(L+1), so 6 falls between 4 and 8 and gives level 1. The
    // largest 64-bit sum stays at 61 because level 62 would need 2^63.
    const Case cases[] = {
        {2, 0},
        {3, 0},
        {4, 1},
        {6, 1},
        {8, 2},
        {16, 3},
        {40, 4},
        {int64_t{1} << 62, 61},
        {std::numeric_limits<int64_t>::max(), 61},
    };
    for (const auto& c : cases) EXPECT_EQ(Game::MergeLevel(c.sum), c.level) << c.sum;
}

TEST(ChainSound, WrapsAfterFourteen) {
    struct Case {
        int tiles;
        const char* sound;
    };
    // The name is p followed by tiles mod 14 plus 1: 13 gives p14 and 14 starts over at p1.
    const Case cases[] = {{0, "p1"},   {1, "p2"},  {2, "p3"},  {3, "p4"},
                          {13, "p14"}, {14, "p1"}, {15, "p2"}, {16, "p3"}};
    for (const auto& c : cases) EXPECT_EQ(Game::ChainSound(c.tiles), c.sound) << c.tiles;
}

TEST_F(ChainTest, MergeLevelsAndPoints) {
    struct Case {
        std::vector<int> levels;
        int merged;
        int64_t points;
    };
    const std::vector<Case> cases = {
        {{0, 0}, 1, 4},        {{0, 0, 0}, 1, 6},        {{0, 0, 0, 0}, 2, 8},
        {{0, 0, 1, 2}, 3, 16}, {{1, 1, 2, 2, 3}, 4, 40},
    };
    for (const auto& c : cases) {
        game->GameInit();
        auto chain = Row0(c.levels);
        Dot* target = At(chain.back());
        std::vector<Dot*> absorbed;
        for (size_t i = 0; i + 1 < chain.size(); ++i) absorbed.push_back(At(chain[i]));
        int64_t score = panel->targetScore();

        Drag(chain);
        ASSERT_EQ(game->linkLines.size(), chain.size());
        game->EndTouch(Pos(chain.back()));

        EXPECT_EQ(target->numberLevel, c.merged);
        EXPECT_EQ(panel->targetScore() - score, c.points);
        EXPECT_EQ(game->state.undoScore, -c.points);
        EXPECT_EQ(At(chain.back()), target) << "the merged tile keeps its cell";
        ASSERT_TRUE(game->state.undoDotTarget);
        EXPECT_EQ(*game->state.undoDotTarget,
                  SimpleDot(c.levels.back(), {static_cast<int>(chain.size() - 1), 0}));
        ASSERT_TRUE(game->state.undoDotList);
        ASSERT_EQ(game->state.undoDotList->size(), chain.size() - 1);
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            EXPECT_EQ((*game->state.undoDotList)[i], SimpleDot(c.levels[i], {static_cast<int>(i), 0}));
            EXPECT_EQ(absorbed[i]->mPos, target->mPos);
            EXPECT_NE(At(chain[i]), absorbed[i]) << "the emptied cell was refilled";
        }
        EXPECT_TRUE(game->linkLines.empty());
        // 0.1 for the merge, then a column that lost its bottom tile moves all six.
        EXPECT_NEAR(game->holdTouchTim, 0.1f + 0.12f + 0.6f, 1e-5);
    }
}

TEST_F(ChainTest, MergeSoundsInOrder) {
    auto chain = Row0({0, 0, 0});
    size_t mark = SoundMark();
    DragAndRelease(chain);
    std::vector<std::string> sounds = SoundsSince(mark);
    // Starting a chain plays p1 itself; each added tile then plays the sound for the new length,
    // so two tiles give p3 and p2 is not heard while growing. The merge adds pageflip.
    EXPECT_EQ(sounds, (std::vector<std::string>{"p1", "p3", "p4", "pageflip"}));
}

TEST_F(ChainTest, LinkRuleAfterTheChainSoFar) {
    struct Case {
        std::vector<int> chain;
        int next;
        bool links;
    };
    const std::vector<Case> cases = {
        {{1}, 1, true},       {{1}, 2, false},       {{1}, 0, false},       {{1, 1}, 1, true},
        {{1, 1}, 2, true},    {{1, 1}, 3, false},    {{1, 1}, 0, false},    {{1, 1, 2}, 2, true},
        {{1, 1, 2}, 3, true}, {{1, 1, 2}, 1, false}, {{1, 1, 2}, 4, false},
    };
    for (const auto& c : cases) {
        std::vector<int> levels = c.chain;
        levels.push_back(c.next);
        auto cells = Row0(levels);
        cells.pop_back();
        Drag(cells);
        ASSERT_EQ(game->linkLines.size(), cells.size());
        CellXY next{static_cast<int>(cells.size()), 0};
        game->HoldTouch(Pos(next));
        EXPECT_EQ(game->linkLines.size(), cells.size() + (c.links ? 1 : 0)) << "next level " << c.next;
        if (c.links) {
            EXPECT_EQ(game->nowLinkLv, c.next);
            EXPECT_EQ(game->maxLinkLv, c.next + 1);
            EXPECT_EQ(game->linkLines[cells.size() - 1]->linkDots.size(), 2u);
            EXPECT_EQ(game->linkLines[cells.size() - 1]->linkDots[1], At(next));
        }
        game->EndTouch(Pos(next));
        game->GameInit();
    }
}

TEST_F(ChainTest, SingleTileChainAllowsOnlyItsOwnLevel) {
    auto chain = Row0({2});
    game->StartTouch(Pos(chain[0]));
    EXPECT_EQ(game->nowLinkLv, 2);
    EXPECT_EQ(game->maxLinkLv, 2);
}

TEST_F(ChainTest, TileNextToAnEarlierChainTileIsNotLinked) {
    // (0,0) touches (1,0) but not the chain's last tile (2,0).
    Place({{{0, 0}, 0}, {{1, 0}, 0}, {{2, 0}, 0}});
    // All three tiles have level 0, so only the distance along the chain can refuse (0,0).
    Drag({{1, 0}, {2, 0}});
    ASSERT_EQ(game->linkLines.size(), 2u);
    game->HoldTouch(Pos({0, 0}));
    EXPECT_EQ(game->linkLines.size(), 2u);
    // The last link's free end still follows the finger, even over a tile that was refused.
    EXPECT_EQ(game->linkLines.back()->targetPos, Pos({0, 0}));
}

TEST_F(ChainTest, FingerMustBeCloseToTheTile) {
    // The reach is about 0.447 of a cell width, that is, a squared distance of 0.2 cell widths
    // squared. The factors 0.99 and 1.01 sit just inside and just outside it.
    const float reach = std::sqrt(0.2f) * game->cellWidth;
    struct Case {
        float factor;
        bool links;
    };
    const Case cases[] = {{0, true}, {0.99f, true}, {1.01f, false}};
    for (const auto& c : cases) {
        Place({{{0, 0}, 0}, {{1, 0}, 0}});
        game->StartTouch(Pos({0, 0}));
        Vec2 finger = Pos({1, 0}) + Vec2{reach * c.factor, 0};
        game->HoldTouch(finger);
        EXPECT_EQ(game->linkLines.size(), c.links ? 2u : 1u) << c.factor;
        EXPECT_EQ(game->linkLines.back()->targetPos, finger) << "the link stretches to the finger";
        game->EndTouch(finger);
        game->GameInit();
    }
}

TEST_F(ChainTest, DistanceIsToTheTilesCurrentPosition) {
    Place({{{0, 0}, 0}, {{0, 1}, 0}});
    Dot* sliding = At(0, 1);
    // Still sliding in from 0.4 rows above: over its cell, but away from where it is now.
    Vec2 now = Pos({0, 1}) + Vec2{0, game->cellHeight * 0.4f};
    // Moved by hand after Place has settled the board; with no frame running, the tile stays here
    // for both touches.
    sliding->node().anchoredPosition = now;
    game->StartTouch(Pos({0, 0}));
    game->HoldTouch(Pos({0, 1}));
    EXPECT_EQ(game->linkLines.size(), 1u);
    game->HoldTouch(now);
    EXPECT_EQ(game->linkLines.size(), 2u);
}

TEST_F(ChainTest, ShorteningBackToEarlierTiles) {
    auto chain = Row0({0, 0, 0, 0, 0});
    Drag(chain);
    ASSERT_EQ(game->linkLines.size(), 5u);

    size_t mark = SoundMark();
    game->HoldTouch(Pos(chain[1]));
    // Going back to the second of five tiles drops the last three links. Two tiles remain, so one
    // level higher is allowed again, and the sound is the one for two tiles, p3.
    EXPECT_EQ(game->linkLines.size(), 2u);
    EXPECT_EQ(game->nowLinkLv, 0);
    EXPECT_EQ(game->maxLinkLv, 1);
    // The link that is last again gives up its second tile, and its end returns to the finger.
    EXPECT_EQ(game->linkLines.back()->linkDots.size(), 1u);
    EXPECT_EQ(game->linkLines.back()->targetPos, Pos(chain[1]));
    EXPECT_EQ(SoundsSince(mark), std::vector<std::string>{"p3"});

    mark = SoundMark();
    game->HoldTouch(Pos(chain[0]));
    EXPECT_EQ(game->linkLines.size(), 1u);
    // Back at one tile, the limit falls to that tile's own level.
    EXPECT_EQ(game->maxLinkLv, game->nowLinkLv);
    EXPECT_EQ(game->linkLines.back()->linkDots.size(), 1u);
    EXPECT_EQ(SoundsSince(mark), std::vector<std::string>{"p2"});

    // The chain grows again from there.
    game->HoldTouch(Pos(chain[1]));
    EXPECT_EQ(game->linkLines.size(), 2u);
    // Dropped lines go to the cache and are reused as the chain grows, so cached and linked lines
    // together account for every line made.
    EXPECT_EQ(game->cacheLines.size() + game->linkLines.size(), LineViews().size());
}

TEST_F(ChainTest, ShorteningNeedsTheFingerCloseToo) {
    auto chain = Row0({0, 0, 0});
    Drag(chain);
    // Just beyond the reach of the first tile, so the chain keeps all three links.
    game->HoldTouch(Pos(chain[0]) + Vec2{std::sqrt(0.2f) * game->cellWidth * 1.01f, 0});
    EXPECT_EQ(game->linkLines.size(), 3u);
}

TEST_F(ChainTest, ChainSoundsWrapOnALongChain) {
    auto snake = Snake();
    std::vector<std::pair<CellXY, int>> cells;
    for (CellXY c : snake) cells.push_back({c, 0});
    Place(cells);
    size_t mark = SoundMark();
    Drag(snake);
    ASSERT_EQ(game->linkLines.size(), 16u);
    std::vector<std::string> expected = {"p1"};
    for (int n = 2; n <= 16; ++n) expected.push_back(Game::ChainSound(n));
    EXPECT_EQ(SoundsSince(mark), expected);
    EXPECT_EQ(expected[12], "p14");  // 13 tiles
    EXPECT_EQ(expected[13], "p1");   // 14 tiles
}

TEST_F(ChainTest, NewHighestLevelPulsesAndPlays) {
    struct Case {
        std::vector<int> levels;
        int maxAfter;
        bool newLevel;
    };
    const std::vector<Case> cases = {
        {{2, 2}, 3, false},    // 16: level 3, not above the starting maximum
        {{2, 2, 3}, 4, true},  // 32: level 4
    };
    for (const auto& c : cases) {
        game->GameInit();
        auto chain = Row0(c.levels);
        Dot* target = At(chain.back());
        size_t mark = SoundMark();
        DragAndRelease(chain);
        EXPECT_EQ(game->state.nowMaxLv, c.maxAfter);
        auto sounds = SoundsSince(mark);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "newlevel"), c.newLevel ? 1 : 0);
        RunSeconds(0.2f);
        EXPECT_EQ(target->node().localScale.x > 1.2f, c.newLevel) << "pulse toward 1.5";
        RunSeconds(0.4f);
        EXPECT_FLOAT_EQ(target->node().localScale.x, 1.0f);
    }
}

TEST_F(ChainTest, NewHighestLevelAsksForAnInterstitialFromTheAdLevel) {
    TarvelAdsInstance* ads = ui->TAinstance;  // the scene's ad bridge
    ASSERT_NE(ads, nullptr);
    struct Case {
        int adLevel;
        bool asks;
    };
    // The merge reaches level 4, so an ad level of 4 or less asks and 5 does not.
    const Case cases[] = {{99999, false}, {5, false}, {4, true}, {2, true}};
    for (const auto& c : cases) {
        game->GameInit();
        // Without this a call still pending from the case before would make IsInvoking true for
        // the wrong reason.
        panel->CancelInvoke("InvokeAds");
        ads->adData.gameAdLevel = c.adLevel;
        DragAndRelease(Row0({2, 2, 3}));  // reaches level 4
        EXPECT_EQ(panel->IsInvoking("InvokeAds"), c.asks) << c.adLevel;
    }
    // Only the last case's call is still pending, as the earlier one was cancelled, so the count
    // must drop by exactly one.
    int before = ads->ngsCount;
    RunSeconds(0.3f);
    EXPECT_EQ(ads->ngsCount, before) << "not before 0.36 s";
    RunSeconds(0.1f);
    EXPECT_EQ(ads->ngsCount, before - 1) << "one interstitial request";
}

TEST_F(ChainTest, MergedTileFallsWhenAChainTileWasBelowIt) {
    Place({{{2, 0}, 0}, {{2, 1}, 0}});
    Dot* target = At(2, 1);
    Dot* above = At(2, 2);
    DragAndRelease({{2, 0}, {2, 1}});
    // The release empties (2,0) below the target, so the target drops into it and the tile above
    // follows to (2,1). The grid shows this at once, before any tile has moved on screen.
    EXPECT_EQ(At(2, 0), target);
    EXPECT_EQ(target->mPos, Vec2(2, 0));
    EXPECT_EQ(At(2, 1), above);
}

TEST_F(ChainTest, AbsorbedTilesSlideUnderTheTargetAndArePooledOnArrival) {
    auto chain = Row0({0, 0});
    Dot* absorbed = At(chain[0]);
    Dot* target = At(chain[1]);
    DragAndRelease(chain);
    // Sibling index 0 puts the absorbed tile behind the others. It stays active and out of the
    // pool until it arrives.
    EXPECT_EQ(absorbed->node().GetSiblingIndex(), 0);
    EXPECT_TRUE(absorbed->node().activeSelf());
    EXPECT_EQ(std::count(game->cacheDots.begin(), game->cacheDots.end(), absorbed), 0);
    int frames = 0;
    // The cap of 300 frames, 5 seconds, turns a tile that never arrives into a failure instead of
    // an endless loop.
    while (absorbed->node().activeSelf() && frames < 300) {
        rt->RunFrame(kFrame);
        ++frames;
    }
    EXPECT_LT(frames, 300);
    EXPECT_EQ(absorbed->node().anchoredPosition, target->node().anchoredPosition);
    EXPECT_EQ(std::count(game->cacheDots.begin(), game->cacheDots.end(), absorbed), 1);
}

TEST_F(ChainTest, ReleaseOfASingleTileMergesNothing) {
    Row0({0, 1});
    int64_t score = panel->targetScore();
    game->needGuideHand = false;
    game->StartTouch(Pos({0, 0}));
    game->HoldTouch(Pos({1, 0}));
    game->EndTouch(Pos({1, 0}));
    EXPECT_EQ(panel->targetScore(), score);
    EXPECT_TRUE(game->linkLines.empty());
    EXPECT_TRUE(game->needGuideHand);
    EXPECT_FALSE(game->state.undoDotList);
    EXPECT_EQ(At(0, 0)->numberLevel, 0);
}

TEST_F(ChainTest, TouchOffTheBoardStartsNoChain) {
    Settle();
    game->needGuideHand = false;
    panel->emptyTouchTime = 9;
    Vec2 off = Pos({0, 0}) - Vec2{game->cellWidth * 2, 0};
    game->StartTouch(off);
    EXPECT_TRUE(game->linkLines.empty());
    EXPECT_EQ(panel->emptyTouchTime, 0) << "any touch start counts as a touch";
    // A touch that began off the board cannot pick up a tile later by moving onto it.
    game->HoldTouch(Pos({0, 0}));
    EXPECT_TRUE(game->linkLines.empty());
    game->EndTouch(Pos({0, 0}));
    EXPECT_TRUE(game->needGuideHand);
}

TEST_F(ChainTest, NewTouchDropsALeftoverChain) {
    auto chain = Row0({0, 0, 0});
    Drag(chain);
    game->StartTouch(Pos({5, 5}));
    ASSERT_EQ(game->linkLines.size(), 1u);
    EXPECT_EQ(game->linkLines[0]->linkDots[0], At(5, 5));
    // The old chain's three lines return to the cache and the new chain takes one of them, leaving
    // two.
    EXPECT_EQ(game->cacheLines.size(), 2u);
}

}  // namespace
