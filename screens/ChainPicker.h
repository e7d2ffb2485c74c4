// The built-in player's choice of move: of every chain the link rule allows, the one whose merge
// makes the highest tile, and of those the longest. Ties go to the chain found first: start cells
// column by column from the left, each column bottom up, and the next tile tried in the
// neighbour order of the board.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "board/HexBoard.h"

class ChainPicker {
  public:
    using Cell = std::pair<int, int>;  // (column, row)
    // A cell's level, or -1 for a cell the player cannot start or pass through (empty, or
    // covered by a button).
    using Levels = std::vector<std::vector<int>>;  // levels[x][y]

    struct Choice {
        std::vector<Cell> chain;  // empty when no chain of two tiles exists
        int mergedLevel = -1;
        int64_t points = 0;
    };

    // The search stops after this many chain extensions; what it found by then is the choice.
    // Big fields of one level have more chains than a frame's worth of work.
    static constexpr int kDefaultBudget = 200000;

    static Choice Pick(const HexBoard& board, const Levels& levels, int budget = kDefaultBudget);

  private:
    struct Search;
};
