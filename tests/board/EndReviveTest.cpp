// End of game: the move check in neighbour order, the closing wave, the delayed finish, and
// the revive that lays the tiles out sorted by level.
#include <algorithm>
#include <map>

#include "BoardFixture.h"

using engine::Vec2;

namespace {

class EndTest : public BoardFixture {
  protected:
    void SetUp() override { Boot(); }
    // The closing wave's visiting order: rows upwards, alternating direction.
    std::vector<CellXY> WaveOrder() const {
        std::vector<CellXY> order;
        for (int y = 0; y < game->cellSizeY; ++y)
            for (int i = 0; i < game->cellSizeX; ++i)
                order.push_back({y % 2 == 0 ? i : game->cellSizeX - 1 - i, y});
        return order;
    }
};

TEST_F(EndTest, OneEqualNeighbourPairIsAMove) {
    struct Case {
        CellXY a, b;
        bool move;
    };
    const Case cases[] = {
        {{3, 2}, {4, 2}, true}, {{3, 2}, {4, 3}, true},  {{2, 2}, {3, 1}, true},  {{0, 0}, {0, 1}, true},
        {{6, 4}, {6, 5}, true}, {{2, 2}, {3, 3}, false}, {{0, 0}, {6, 5}, false},
    };
    for (const auto& c : cases) {
        game->CancelInvoke("GameFinish");
        Place({{c.a, 0}, {c.b, 0}});
        game->CheckEnd();
        EXPECT_EQ(game->IsInvoking("GameFinish"), !c.move)
            << c.a.first << "," << c.a.second << " / " << c.b.first << "," << c.b.second;
    }
}

TEST_F(EndTest, ClosingWaveThenFinishAfterOnePointTwoSeconds) {
    Place({});
    game->CheckEnd();
    ASSERT_TRUE(game->IsInvoking("GameFinish"));
    const float dt = 0.005f;
    std::map<Dot*, float> firstSwell;
    float t = 0;
    auto step = [&] {
        rt->RunFrame(dt);
        t += dt;
        for (auto& col : game->dots)
            for (Dot* d : col)
                if (d->node().localScale.x > 1.0f && !firstSwell.count(d)) firstSwell[d] = t;
    };
    while (t < 1.18f) step();
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
    EXPECT_FALSE(panel->isEnd);
    while (t < 1.22f) step();
    EXPECT_EQ(game->state.status, PLAYSTATUS::STOP);
    EXPECT_TRUE(panel->isEnd);

    auto order = WaveOrder();
    ASSERT_EQ(order.size(), 42u);
    for (size_t n = 0; n < order.size(); ++n) {
        Dot* d = At(order[n]);
        ASSERT_TRUE(firstSwell.count(d)) << "tile " << n << " never pulsed";
        EXPECT_GT(firstSwell[d], 0.02f * n - 1e-4f) << "tile " << n;
        EXPECT_LE(firstSwell[d], 0.02f * n + 2 * dt + 1e-4f) << "tile " << n;
    }
    // Every pulse has ended by the finish: 0.82 + 0.48 is 1.3 s.
    RunSeconds(0.1f, dt);
    for (auto& col : game->dots)
        for (Dot* d : col) EXPECT_FLOAT_EQ(d->node().localScale.x, 1.0f);
}

TEST_F(EndTest, FinishedBoardIgnoresTouches) {
    Place({{{0, 0}, 0}, {{1, 0}, 0}});
    // Stops the board directly, without a closing wave. The two equal neighbours would otherwise
    // be a valid link, so an empty linkLines can only come from the stopped state.
    game->GameFinish();
    MousePress(Pos({0, 0}));
    MouseMove(Pos({1, 0}));
    EXPECT_TRUE(game->linkLines.empty());
    MouseRelease(Pos({1, 0}));
    EXPECT_EQ(At(1, 0)->numberLevel, 0);
}

TEST_F(EndTest, NewGameCancelsAPendingFinish) {
    Place({});
    game->CheckEnd();
    ASSERT_TRUE(game->IsInvoking("GameFinish"));
    game->GameInit();
    EXPECT_FALSE(game->IsInvoking("GameFinish"));
    RunSeconds(0.5f);
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
}

TEST_F(EndTest, ReviveSortsEveryLevelNextToItsEquals) {
    for (uint32_t seed : {3u, 11u, 29u}) {
        rt->random().InitState(seed);
        SetLevels([&](int, int) { return rt->random().Range(0, 9); });
        // Counts tiles per level. The map is ordered by level, so its last entry is the highest
        // level on the board.
        std::map<int, int> before;
        for (auto& col : game->dots)
            for (Dot* d : col) before[d->numberLevel]++;
        game->Revive();
        std::map<int, int> after;
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 6; ++y) {
                Dot* d = At(x, y);
                after[d->numberLevel]++;
                EXPECT_EQ(d->mPos, Vec2(float(x), float(y)));
            }
        // Revive may move tiles but must not create, drop or change a level, so the counts have to
        // match exactly.
        EXPECT_EQ(before, after);
        // The highest tile is bottom left; every level held twice offers a move.
        EXPECT_EQ(At(0, 0)->numberLevel, before.rbegin()->first);
        for (auto [level, count] : before) {
            // A level held by a single tile has no partner, so it cannot offer a move.
            if (count < 2) continue;
            bool pair = false;
            for (int x = 0; x < 7 && !pair; ++x)
                for (int y = 0; y < 6 && !pair; ++y)
                    for (int k = 0; k < 6 && !pair; ++k) {
                        int nx, ny;
                        // The order of the && terms matters: nx and ny are uninitialised until
                        // Neighbour fills them, and At may use them only after it has returned
                        // true.
                        pair = At(x, y)->numberLevel == level && game->Neighbour(x, y, k, nx, ny) &&
                               At(nx, ny)->numberLevel == level;
                    }
            EXPECT_TRUE(pair) << "level " << level << " seed " << seed;
        }
    }
}

// The smaller canvas gives a 3 x 2 board, small enough to write the whole expected layout out by
// hand.
class ReviveSmallTest : public BoardFixture {
  protected:
    void SetUp() override {
        BootOptions o;
        o.canvas = {500, 700};
        Boot(o);
    }
};

TEST_F(ReviveSmallTest, ThreeByTwoLayout) {
    ASSERT_EQ(game->cellSizeX, 3);
    ASSERT_EQ(game->cellSizeY, 2);
    const int levels[] = {5, 1, 3, 1, 0, 2};
    int i = 0;
    SetLevels([&](int, int) { return levels[i++]; });
    Settle();
    game->state.undoDotList.emplace();
    game->state.undoDotTarget = SimpleDot(1, {0, 0});
    game->state.undoScore = -8;
    game->state.status = PLAYSTATUS::STOP;

    game->Revive();

    const int row0[] = {5, 3, 2}, row1[] = {0, 1, 1};
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(At(x, 0)->numberLevel, row0[x]) << "row 0, column " << x;
        EXPECT_EQ(At(x, 1)->numberLevel, row1[x]) << "row 1, column " << x;
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(At(x, y)->mPos, Vec2(float(x), float(y)));
            EXPECT_EQ(At(x, y)->targetPos, Pos({x, y}));
            EXPECT_EQ(At(x, y)->waitTim, 0);
        }
    }
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
    EXPECT_FLOAT_EQ(game->holdTouchTim, 0.2f);
    EXPECT_FALSE(game->state.undoDotList) << "nothing to undo across a revive";
    EXPECT_FALSE(game->state.undoDotTarget);
    EXPECT_EQ(game->state.undoScore, 0);
    // The two 1s are neighbours, so the check after the settle finds a move.
    RunSeconds(0.3f);
    EXPECT_FALSE(game->IsInvoking("GameFinish"));
}

TEST_F(ReviveSmallTest, BoardOfDistinctLevelsEndsAgain) {
    int i = 0;
    SetLevels([&](int, int) { return i++; });
    game->state.status = PLAYSTATUS::STOP;
    game->Revive();
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
    // 0.2 s settle, then 6 * 0.02 + 0.36 s of closing wave.
    RunSeconds(0.2f + 0.48f + 0.1f);
    EXPECT_EQ(game->state.status, PLAYSTATUS::STOP);
}

}  // namespace
