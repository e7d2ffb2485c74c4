/*
 * Searches depth first for the chain to play. Pick starts a one-tile chain at each usable cell in
 * turn, and Extend grows it by one linkable neighbour, scores it through Consider, recurses and
 * then takes the tile off again. One Search object carries the board, the current chain, its
 * visited marks, the remaining budget and the best choice through the whole run. A lone start tile
 * is not scored, so the returned chain is empty or has at least two cells.
 */
#include "screens/ChainPicker.h"

#include <algorithm>
#include <limits>

struct ChainPicker::Search {
    const HexBoard& board;
    const Levels& levels;
    int budget;
    std::vector<std::vector<bool>> inChain;
    std::vector<Cell> chain;
    Choice best;

    int LevelAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= static_cast<int>(levels.size())) return -1;
        const auto& column = levels[static_cast<size_t>(x)];
        return y < static_cast<int>(column.size()) ? column[static_cast<size_t>(y)] : -1;
    }

    // Level 0 gives 2, level 3 gives 16 and level 61 gives 2^62.
    static int64_t NumberOf(int level) {
        // 2^(level + 1), held at the largest 64-bit value past 2^62.
        if (level >= 62) return std::numeric_limits<int64_t>::max();
        return int64_t{1} << (level + 1);
    }
    static int64_t Add(int64_t a, int64_t b) {
        return a > std::numeric_limits<int64_t>::max() - b ? std::numeric_limits<int64_t>::max() : a + b;
    }

    void Consider(int64_t sum) {
        int level = HexBoard::MergeLevel(sum);
        bool better =
            level > best.mergedLevel || (level == best.mergedLevel && chain.size() > best.chain.size());
        if (!better) return;
        best.chain = chain;
        best.mergedLevel = level;
        best.points = sum;
    }

    void Extend(int64_t sum) {
        const auto [x, y] = chain.back();
        const int last = LevelAt(x, y);
        // Taken before the loop, so all neighbours are judged by the chain as it stands at this
        // depth.
        const int upper = HexBoard::MaxLinkLevel(last, static_cast<int>(chain.size()));
        for (int k = 0; k < 6 && budget > 0; ++k) {
            int nx, ny;
            if (!board.Neighbour(x, y, k, nx, ny)) continue;
            const int level = LevelAt(nx, ny);
            if (level < 0 || inChain[static_cast<size_t>(nx)][static_cast<size_t>(ny)]) continue;
            if (!HexBoard::CanLink(level, last, upper)) continue;
            // The budget is shared by all depths and start cells, so reaching 0 ends the whole
            // search.
            --budget;
            chain.emplace_back(nx, ny);
            inChain[static_cast<size_t>(nx)][static_cast<size_t>(ny)] = true;
            const int64_t grown = Add(sum, NumberOf(level));
            Consider(grown);
            Extend(grown);
            // Mark and chain are undone together, or the next neighbour would be tried against a
            // stale chain.
            inChain[static_cast<size_t>(nx)][static_cast<size_t>(ny)] = false;
            chain.pop_back();
        }
    }
};

ChainPicker::Choice ChainPicker::Pick(const HexBoard& board, const Levels& levels, int budget) {
    Search s{board, levels, budget, {}, {}, {}};
    s.inChain.assign(static_cast<size_t>(std::max(board.cellSizeX, 0)),
                     std::vector<bool>(static_cast<size_t>(std::max(board.cellSizeY, 0)), false));
    for (int x = 0; x < board.cellSizeX && s.budget > 0; ++x)
        for (int y = 0; y < board.cellSizeY && s.budget > 0; ++y) {
            const int level = s.LevelAt(x, y);
            if (level < 0) continue;
            s.chain.assign(1, Cell{x, y});
            s.inChain[static_cast<size_t>(x)][static_cast<size_t>(y)] = true;
            s.Extend(Search::NumberOf(level));
            s.inChain[static_cast<size_t>(x)][static_cast<size_t>(y)] = false;
        }
    return s.best;
}
