// Board geometry, the neighbour rule and the cell under a point.
#include <set>

#include "BoardFixture.h"

using engine::Vec2;

namespace {

class GeometryTest : public BoardFixture {
  protected:
    void SetUp() override { Boot(); }
};

TEST_F(GeometryTest, FullHdScreenGivesSevenBySixBoard) {
    EXPECT_EQ(game->cellSizeX, 7);
    EXPECT_EQ(game->cellSizeY, 6);
    EXPECT_FLOAT_EQ(game->cellWidth, 129.9f);
    Vec2 size = game->node().Size();
    EXPECT_NEAR(size.x, 929.3f, 1e-3);
    EXPECT_NEAR(size.y, 995.0f, 1e-3);
    EXPECT_NEAR(game->zeroOddPos.x, -389.7f, 1e-3);
    EXPECT_NEAR(game->zeroOddPos.y, -412.5f, 1e-3);
    EXPECT_NEAR(game->zeroEvenPos.x, -389.7f, 1e-3);
    EXPECT_NEAR(game->zeroEvenPos.y, -337.5f, 1e-3);
}

TEST_F(GeometryTest, CellPositionsFollowTheColumnParity) {
    struct Case {
        Cell cell;
        Vec2 pos;
    };
    const Case cases[] = {
        {{1, 2}, {-259.8f, -37.5f}},
        {{2, 2}, {-129.9f, -112.5f}},
        {{0, 0}, {-389.7f, -412.5f}},
        {{6, 5}, {389.7f, 337.5f}},
    };
    for (const auto& c : cases) {
        Vec2 p = Pos(c.cell);
        EXPECT_NEAR(p.x, c.pos.x, 1e-3) << c.cell.first << "," << c.cell.second;
        EXPECT_NEAR(p.y, c.pos.y, 1e-3) << c.cell.first << "," << c.cell.second;
    }
}

TEST_F(GeometryTest, ScreenSizesAndSettings) {
    struct Case {
        Vec2 screen;
        Vec2 offset;
        float cellHeight;
        int columns, rows;
    };
    const Case cases[] = {
        {{1080, 1920}, {10, 10}, 150, 7, 6},
        {{720, 1280}, {10, 10}, 150, 5, 6},  // (1280-380)/150 = 6 exactly
        {{1080, 1100}, {10, 10}, 150, 7, 4},
        {{500, 700}, {10, 10}, 150, 3, 2},
        {{1080, 1920}, {10, 10}, 100, 11, 6},  // no cap on the column count
    };
    for (const auto& c : cases) {
        game->offset = c.offset;
        game->cellHeight = c.cellHeight;
        game->ComputeGeometry(c.screen);
        EXPECT_EQ(game->cellSizeX, c.columns) << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(game->cellSizeY, c.rows) << c.screen.x << "x" << c.screen.y;
        Vec2 size = game->node().Size();
        EXPECT_NEAR(size.x, game->cellWidth * c.columns + 2 * c.offset.x, 1e-3);
        EXPECT_NEAR(size.y, c.cellHeight * (c.rows + 0.5f) + 2 * c.offset.y, 1e-3);
    }
}

TEST_F(GeometryTest, NeighboursOfEvenAndOddColumnsInTableOrder) {
    struct Case {
        Cell cell;
        std::vector<Cell> expected;  // in CheckArrow order
    };
    const Case cases[] = {
        {{2, 2}, {{2, 3}, {3, 2}, {3, 1}, {2, 1}, {1, 1}, {1, 2}}},
        {{3, 2}, {{3, 3}, {4, 3}, {4, 2}, {3, 1}, {2, 2}, {2, 3}}},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 6; ++k) {
            int nx, ny;
            ASSERT_TRUE(game->Neighbour(c.cell.first, c.cell.second, k, nx, ny));
            EXPECT_EQ(Cell(nx, ny), c.expected[k]) << "row " << k;
        }
    }
}

TEST_F(GeometryTest, NeighbourPairs) {
    auto neighbours = [&](Cell a, Cell b) {
        for (int k = 0; k < 6; ++k) {
            int nx, ny;
            if (game->Neighbour(a.first, a.second, k, nx, ny) && Cell(nx, ny) == b) return true;
        }
        return false;
    };
    struct Case {
        Cell a, b;
        bool adjacent;
    };
    const Case cases[] = {
        {{2, 2}, {3, 3}, false},  // even column: right neighbours are (3,2) and (3,1)
        {{3, 2}, {4, 3}, true},   // odd column: right neighbours are (4,3) and (4,2)
        {{3, 2}, {4, 2}, true},  {{2, 2}, {3, 1}, true}, {{3, 2}, {4, 1}, false}, {{0, 0}, {0, 1}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(neighbours(c.a, c.b), c.adjacent) << c.a.first << "," << c.a.second;
        EXPECT_EQ(neighbours(c.b, c.a), c.adjacent) << "symmetric";
    }
}

TEST_F(GeometryTest, NeighboursOffTheBoardDoNotExist) {
    std::set<Cell> seen;
    for (int k = 0; k < 6; ++k) {
        int nx, ny;
        if (game->Neighbour(0, 0, k, nx, ny)) seen.insert({nx, ny});
    }
    EXPECT_EQ(seen, (std::set<Cell>{{0, 1}, {1, 0}}));
    seen.clear();
    for (int k = 0; k < 6; ++k) {
        int nx, ny;
        if (game->Neighbour(6, 5, k, nx, ny)) seen.insert({nx, ny});
    }
    EXPECT_EQ(seen, (std::set<Cell>{{6, 4}, {5, 4}, {5, 5}}));
}

TEST_F(GeometryTest, CellUnderEveryCellCentreAndNearItsEdge) {
    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y) {
            int cx = -1, cy = -1;
            Vec2 p = Pos({x, y});
            ASSERT_TRUE(game->CellUnder(p, cx, cy));
            EXPECT_EQ(Cell(cx, cy), Cell(x, y));
            ASSERT_TRUE(game->CellUnder(p + Vec2{game->cellWidth * 0.49f, game->cellHeight * 0.49f}, cx, cy));
            EXPECT_EQ(Cell(cx, cy), Cell(x, y));
        }
}

TEST_F(GeometryTest, PointsOffTheBoard) {
    int x, y;
    EXPECT_FALSE(game->CellUnder(Pos({0, 0}) - Vec2{game->cellWidth, 0}, x, y));
    EXPECT_FALSE(game->CellUnder(Pos({0, 0}) - Vec2{0, game->cellHeight}, x, y));
    EXPECT_FALSE(game->CellUnder(Pos({6, 5}) + Vec2{0, game->cellHeight}, x, y));
    EXPECT_FALSE(game->CellUnder({1e12f, 0}, x, y));
}

}  // namespace
