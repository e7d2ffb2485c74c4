// The board as the rules see it: a level in each cell of a grid of hexagonal cells (columns of
// rows, odd columns half a cell up), the score and play time of the game, its highest level, the
// undo record, the tip mode and the play status. Plain data and the rules that act on it: link,
// merge level, move check and fill. No view and no engine type: tests and the save read it alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "board/model/PLAYSTATUS.h"
#include "board/model/SimpleDot.h"
#include "board/model/TIPSTATUS.h"

class BoardState {
  public:
    // Neighbour offsets (dx, dy); odd columns shift dy by +1 when dx is not 0.
    static constexpr int CheckArrow[6][2] = {{0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
    // Highest level a 64-bit tile number can show (2^62).
    static constexpr int kMaxLevel = 61;
    static constexpr int kEmpty = -1;

    int64_t score = 0;    // the true score of the game (the screen rolls its display toward it)
    double playTime = 0;  // seconds the game has run
    int32_t moves = 0;    // merges made in the game, less those undone
    int nowMaxLv = 0;     // the highest level the game has made
    TIPSTATUS tipStatus = TIPSTATUS::NONE;
    PLAYSTATUS status = PLAYSTATUS::NONE;
    // The last merge or removal, to be taken back: the tiles it took (level and cell), the merged
    // tile as it was (none after a removal) and the points to add back (negative).
    std::optional<std::vector<SimpleDot>> undoDotList;
    std::optional<SimpleDot> undoDotTarget;
    int64_t undoScore = 0;

    // An empty grid of cols x rows (none when either is below 1).
    void Reset(int cols, int rows);
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    bool OnBoard(int x, int y) const { return x >= 0 && x < cols_ && y >= 0 && y < rows_; }
    bool OnBoard(Cell c) const { return OnBoard(c.x, c.y); }
    // The cell's level, or kEmpty (also off the board).
    int LevelAt(int x, int y) const { return OnBoard(x, y) ? levels_[Index(x, y)] : kEmpty; }
    int LevelAt(Cell c) const { return LevelAt(c.x, c.y); }
    bool IsEmpty(int x, int y) const { return LevelAt(x, y) == kEmpty; }
    // Puts a level (or kEmpty) into a cell on the board; off the board nothing happens.
    void SetLevel(int x, int y, int level);
    void SetLevel(Cell c, int level) { SetLevel(c.x, c.y, level); }
    void ClearCell(int x, int y) { SetLevel(x, y, kEmpty); }
    void ClearCells();
    // Neighbour of (x, y) in row k of CheckArrow; false when it is off the board.
    bool Neighbour(int x, int y, int k, int& nx, int& ny) const {
        NeighbourCell(x, y, k, nx, ny);
        return OnBoard(nx, ny);
    }
    // The cell in row k of CheckArrow from (x, y), on the board or not.
    static void NeighbourCell(int x, int y, int k, int& nx, int& ny) {
        const int dx = CheckArrow[k][0], dy = CheckArrow[k][1];
        nx = x + dx;
        ny = y + dy + ((x % 2 != 0 && dx != 0) ? 1 : 0);
    }
    bool AreNeighbours(Cell a, Cell b) const;
    // Whether two neighbouring cells hold the same level.
    bool HasMoveLeft() const;
    // Levels column by column; an empty cell counts as level 0, keeping every later cell in place.
    std::vector<int32_t> CellLevels() const;
    // Highest level (exclusive) of a new tile: cols + rows + extraLevel - 6, at least 3, at most
    // nowMaxLv.
    int NewLevelCeiling(int64_t extraLevel) const;

    // One tile the fill moved or made: column x, from row fromY (a new tile: none) down to row y.
    // `order` counts the tiles of the column that moved, bottom up; `above` numbers the new tiles of
    // the column from 1, so that each starts one row higher than the one before.
    struct FillMove {
        int x = 0, y = 0;
        std::optional<int> fromY;
        int level = 0;
        int order = 0;
        int above = 0;
    };
    // Column by column, bottom up: every empty cell takes the nearest tile above it, or a new tile
    // of newLevel(x, y) when there is none. place(move) puts a new tile's view and says whether it
    // could: a cell whose tile could not be made stays empty. Calls moved(move) for each tile, in
    // this order, and returns the largest count of tiles that moved in one column.
    int Fill(const std::function<int(int x, int y)>& newLevel,
             const std::function<bool(const FillMove&)>& place,
             const std::function<void(const FillMove&)>& moved);

    // The link rule: a tile joins the chain when its level is the last tile's (nowLinkLv) or the
    // one the chain allows above it (maxLinkLv).
    static bool CanLink(int level, int nowLinkLv, int maxLinkLv) {
        return level == nowLinkLv || level == maxLinkLv;
    }
    // The level allowed above a chain of tiles ending at lastLevel: one up once it holds two.
    static int MaxLinkLevel(int lastLevel, int tiles) { return tiles >= 2 ? lastLevel + 1 : lastLevel; }
    // Level of a chain summing to sum: the largest L with 2^(L+1) <= sum.
    static int MergeLevel(int64_t sum);
    // 2^(level+1), the number a tile of this level shows; a negative level gives 1.
    static int64_t NumberOfLevel(int level);
    // a + b, held at the ends of the range instead of wrapping.
    static int64_t AddSaturated(int64_t a, int64_t b);

    bool operator==(const BoardState&) const = default;

  private:
    size_t Index(int x, int y) const {
        return static_cast<size_t>(x) * static_cast<size_t>(rows_) + static_cast<size_t>(y);
    }
    int cols_ = 0, rows_ = 0;
    std::vector<int> levels_;  // column by column
};
