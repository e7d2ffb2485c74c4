// Board geometry, the neighbour rule, the cell under a point, the link rule and the move check:
// the board's rules alone, without a scene.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "board/HexBoard.h"

using engine::Vec2;
using CellXY = std::pair<int, int>;

namespace {

// The main scene's board (10-unit margins, 150-unit cells) on a 1080 x 1920 screen.
class GeometryTest : public ::testing::Test {
  protected:
    GeometryTest() {
        board.offset = {10, 10};
        board.cellHeight = 150;
        size = board.FitGeometry({1080, 1920});
    }
    Vec2 Pos(CellXY c) const { return board.CellPosition(c.first, c.second); }

    HexBoard board;
    // The outer size returned by the fit, margins included.
    Vec2 size;
};

// The width is 7 x 129.9 + 2 x 10 = 929.3 and the height 6.5 x 150 + 2 x 10 = 995. The extra half
// row is there because neighbouring columns are staggered by half a cell.
TEST_F(GeometryTest, FullHdScreenGivesSevenBySixBoard) {
    EXPECT_EQ(board.cellSizeX, 7);
    EXPECT_EQ(board.cellSizeY, 6);
    EXPECT_FLOAT_EQ(board.cellWidth, 129.9f);
    EXPECT_NEAR(size.x, 929.3f, 1e-3);
    EXPECT_NEAR(size.y, 995.0f, 1e-3);
    // Positions are measured from the middle of the board, so column 0 of 7 lies at -3 x 129.9 =
    // -389.7. Mind the names: zeroOddPos is the start of the columns with an even index (0, 2, 4,
    // 6), zeroEvenPos that of the odd indices, 75 units higher.
    EXPECT_NEAR(board.zeroOddPos.x, -389.7f, 1e-3);
    EXPECT_NEAR(board.zeroOddPos.y, -412.5f, 1e-3);
    EXPECT_NEAR(board.zeroEvenPos.x, -389.7f, 1e-3);
    EXPECT_NEAR(board.zeroEvenPos.y, -337.5f, 1e-3);
}

TEST_F(GeometryTest, CellPositionsFollowTheColumnParity) {
    struct Case {
        CellXY cell;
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
    // The rows are cut down and stop at six: a height of 1100 gives (1100-380)/150 = 4.8, so 4,
    // while 1920 would have room for ten and still gets 6.
    const Case cases[] = {
        {{1080, 1920}, {10, 10}, 150, 7, 6},
        {{720, 1280}, {10, 10}, 150, 5, 6},  // (1280-380)/150 = 6 exactly
        {{1080, 1100}, {10, 10}, 150, 7, 4},
        {{500, 700}, {10, 10}, 150, 3, 2},
        {{1080, 1920}, {10, 10}, 100, 11, 6},  // no cap on the column count
    };
    // The same board is refitted for each case, so a fit must replace the results of the one
    // before it.
    for (const auto& c : cases) {
        board.offset = c.offset;
        board.cellHeight = c.cellHeight;
        Vec2 fitted = board.FitGeometry(c.screen);
        EXPECT_EQ(board.cellSizeX, c.columns) << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(board.cellSizeY, c.rows) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(fitted.x, board.cellWidth * c.columns + 2 * c.offset.x, 1e-3);
        EXPECT_NEAR(fitted.y, c.cellHeight * (c.rows + 0.5f) + 2 * c.offset.y, 1e-3);
    }
}

TEST_F(GeometryTest, NeighboursOfEvenAndOddColumnsInTableOrder) {
    struct Case {
        CellXY cell;
        std::vector<CellXY> expected;  // in CheckArrow order
    };
    const Case cases[] = {
        {{2, 2}, {{2, 3}, {3, 2}, {3, 1}, {2, 1}, {1, 1}, {1, 2}}},
        {{3, 2}, {{3, 3}, {4, 3}, {4, 2}, {3, 1}, {2, 2}, {2, 3}}},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 6; ++k) {
            int nx, ny;
            ASSERT_TRUE(board.Neighbour(c.cell.first, c.cell.second, k, nx, ny));
            EXPECT_EQ(CellXY(nx, ny), c.expected[k]) << "row " << k;
        }
    }
}

TEST_F(GeometryTest, NeighbourPairs) {
    auto neighbours = [&](CellXY a, CellXY b) {
        for (int k = 0; k < 6; ++k) {
            int nx, ny;
            if (board.Neighbour(a.first, a.second, k, nx, ny) && CellXY(nx, ny) == b) return true;
        }
        return false;
    };
    struct Case {
        CellXY a, b;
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
    std::set<CellXY> seen;
    for (int k = 0; k < 6; ++k) {
        int nx, ny;
        if (board.Neighbour(0, 0, k, nx, ny)) seen.insert({nx, ny});
    }
    EXPECT_EQ(seen, (std::set<CellXY>{{0, 1}, {1, 0}}));
    seen.clear();
    for (int k = 0; k < 6; ++k) {
        int nx, ny;
        if (board.Neighbour(6, 5, k, nx, ny)) seen.insert({nx, ny});
    }
    EXPECT_EQ(seen, (std::set<CellXY>{{6, 4}, {5, 4}, {5, 5}}));
}

TEST_F(GeometryTest, CellUnderEveryCellCentreAndNearItsEdge) {
    for (int x = 0; x < board.cellSizeX; ++x)
        for (int y = 0; y < board.cellSizeY; ++y) {
            int cx = -1, cy = -1;
            Vec2 p = Pos({x, y});
            ASSERT_TRUE(board.CellUnder(p, cx, cy));
            EXPECT_EQ(CellXY(cx, cy), CellXY(x, y));
            ASSERT_TRUE(board.CellUnder(p + Vec2{board.cellWidth * 0.49f, board.cellHeight * 0.49f}, cx, cy));
            EXPECT_EQ(CellXY(cx, cy), CellXY(x, y));
        }
}

TEST_F(GeometryTest, PointsOffTheBoard) {
    int x, y;
    EXPECT_FALSE(board.CellUnder(Pos({0, 0}) - Vec2{board.cellWidth, 0}, x, y));
    EXPECT_FALSE(board.CellUnder(Pos({0, 0}) - Vec2{0, board.cellHeight}, x, y));
    EXPECT_FALSE(board.CellUnder(Pos({6, 5}) + Vec2{0, board.cellHeight}, x, y));
    // 1e12 / 129.9 is about 7.7e9, more than a 32-bit int can hold, so the point must be turned
    // away without relying on such a conversion.
    EXPECT_FALSE(board.CellUnder({1e12f, 0}, x, y));
}

TEST(LinkRule, SameLevelOrTheOneAllowedAbove) {
    struct Case {
        int level, last, tiles;
        bool links;
    };
    const Case cases[] = {
        {3, 3, 1, true},  {4, 3, 1, false},  // one tile: only its own level
        {3, 3, 2, true},  {4, 3, 2, true},   // two or more: the same or one up
        {5, 3, 3, false}, {2, 3, 3, false},  // never two up, never down
    };
    for (const auto& c : cases) {
        // The limit comes from the chain's last level and its length, and the candidate is then
        // held against both the last level and that limit. After level 3 the limit admits a 4 only
        // once two tiles are linked.
        int max = HexBoard::MaxLinkLevel(c.last, c.tiles);
        EXPECT_EQ(HexBoard::CanLink(c.level, c.last, max), c.links)
            << "level " << c.level << " after " << c.last << " in a chain of " << c.tiles;
    }
}

TEST(MoveCheck, AMoveIsTwoNeighboursOfOneLevel) {
    // Distinct levels everywhere but the cells named; -1 is an empty cell.
    auto with = [](std::vector<std::pair<CellXY, int>> cells) {
        BoardState board;
        board.Reset(3, 2);
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 2; ++y) board.SetLevel(x, y, 10 + x * 2 + y);
        for (auto& [c, level] : cells) board.SetLevel(c.first, c.second, level);
        return board;
    };
    EXPECT_FALSE(with({}).HasMoveLeft());
    EXPECT_TRUE(with({{{0, 0}, 1}, {{0, 1}, 1}}).HasMoveLeft());     // one above the other
    EXPECT_TRUE(with({{{1, 1}, 1}, {{2, 1}, 1}}).HasMoveLeft());     // odd column to the right, same row
    EXPECT_TRUE(with({{{0, 1}, 1}, {{1, 0}, 1}}).HasMoveLeft());     // even column, down-right
    EXPECT_FALSE(with({{{0, 0}, 1}, {{1, 1}, 1}}).HasMoveLeft());    // not neighbours
    EXPECT_FALSE(with({{{0, 0}, -1}, {{0, 1}, -1}}).HasMoveLeft());  // empty cells never match
}

}  // namespace
