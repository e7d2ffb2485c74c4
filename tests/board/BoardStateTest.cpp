// The board's model alone, with no scene: the fill's order and moves, and the cells it leaves
// when a tile cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/BoardState.h"

namespace {

using Move = BoardState::FillMove;

// A one-column board, bottom up; -1 is an empty cell.
BoardState Column(const std::vector<int>& levels) {
    BoardState b;
    b.Reset(1, static_cast<int>(levels.size()));
    for (size_t y = 0; y < levels.size(); ++y) b.SetLevel(0, static_cast<int>(y), levels[y]);
    return b;
}

std::vector<int> Levels(const BoardState& b) {
    std::vector<int> out;
    for (int y = 0; y < b.rows(); ++y) out.push_back(b.LevelAt(0, y));
    return out;
}

// "y<-from" for a tile that fell, "y+above:level" for a new one, in the order the fill moved them.
std::string Describe(const Move& m) {
    return m.fromY ? std::to_string(m.y) + "<-" + std::to_string(*m.fromY)
                   : std::to_string(m.y) + "+" + std::to_string(m.above) + ":" + std::to_string(m.level);
}

TEST(BoardStateFill, TilesFallIntoTheGapsAndNewOnesFillTheTop) {
    struct Case {
        const char* name;
        std::vector<int> before;
        std::vector<bool> made;  // whether each new tile's view could be made, in turn
        std::vector<int> after;
        std::vector<std::string> moves;
        int most;  // the largest count of tiles that moved in one column
    } const cases[] = {
        {"a full column", {1, 2, 3}, {}, {1, 2, 3}, {}, 0},
        {"gaps fall, then new tiles",
         {5, -1, 7, -1, 9},
         {true, true},
         {5, 7, 9, 20, 21},
         {"1<-2", "2<-4", "3+1:20", "4+2:21"},
         4},
        {"an empty column", {-1, -1}, {true, true}, {20, 21}, {"0+1:20", "1+2:21"}, 2},
        // The next new tile still starts one row higher, as if the first had been made.
        {"a tile that cannot be made leaves its cell empty",
         {4, -1, -1},
         {false, true},
         {4, -1, 21},
         {"2+2:21"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardState b = Column(c.before);
        int drawn = 0;
        size_t asked = 0;
        std::vector<std::string> moves;
        const int most = b.Fill([&](int, int) { return 20 + drawn++; },
                                [&](const Move&) { return asked < c.made.size() && c.made[asked++]; },
                                [&](const Move& m) { moves.push_back(Describe(m)); });
        EXPECT_EQ(Levels(b), c.after);
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(most, c.most);
    }
}

TEST(BoardStateFill, NewLevelsAreDrawnColumnByColumnBottomUp) {
    BoardState b;
    b.Reset(2, 2);
    b.SetLevel(1, 0, 3);
    std::vector<std::pair<int, int>> drawnAt;
    b.Fill(
        [&](int x, int y) {
            drawnAt.push_back({x, y});
            return 0;
        },
        nullptr, nullptr);
    // Column 1's tile fell to row 0 before its row 1 was drawn.
    EXPECT_EQ(drawnAt, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(b.LevelAt(1, 0), 3);
    EXPECT_EQ(b.CellLevels(), (std::vector<int32_t>{0, 0, 3, 0}));
}

TEST(BoardStateCells, OffTheBoardIsEmptyAndUntouched) {
    BoardState b;
    b.Reset(2, 3);
    b.SetLevel(5, 5, 7);
    b.SetLevel(-1, 0, 7);
    EXPECT_EQ(b.LevelAt(5, 5), BoardState::kEmpty);
    EXPECT_EQ(b.CellLevels(), std::vector<int32_t>(6, 0)) << "an empty cell is stored as the smallest tile";
    b.Reset(0, 4);
    EXPECT_EQ(b.cols(), 0);
    EXPECT_EQ(b.rows(), 0);
    EXPECT_FALSE(b.HasMoveLeft());
}

}  // namespace
