#include "board/model/BoardState.h"

#include <algorithm>

void BoardState::Reset(int cols, int rows) {
    cols_ = std::max(cols, 0);
    rows_ = std::max(rows, 0);
    if (cols_ == 0 || rows_ == 0) cols_ = rows_ = 0;
    levels_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_), kEmpty);
}

void BoardState::SetLevel(int x, int y, int level) {
    if (OnBoard(x, y)) levels_[Index(x, y)] = level;
}

void BoardState::ClearCells() { std::fill(levels_.begin(), levels_.end(), kEmpty); }

bool BoardState::AreNeighbours(Cell a, Cell b) const {
    for (int k = 0; k < 6; ++k) {
        int nx, ny;
        if (Neighbour(a.x, a.y, k, nx, ny) && nx == b.x && ny == b.y) return true;
    }
    return false;
}

bool BoardState::HasMoveLeft() const {
    for (int x = 0; x < cols_; ++x)
        for (int y = 0; y < rows_; ++y) {
            const int level = LevelAt(x, y);
            if (level == kEmpty) continue;
            for (int k = 0; k < 6; ++k) {
                int nx, ny;
                if (Neighbour(x, y, k, nx, ny) && LevelAt(nx, ny) == level) return true;
            }
        }
    return false;
}

std::vector<int32_t> BoardState::CellLevels() const {
    std::vector<int32_t> out;
    out.reserve(levels_.size());
    for (int level : levels_) out.push_back(level == kEmpty ? 0 : level);
    return out;
}

int BoardState::NewLevelCeiling(int64_t extraLevel) const {
    // In 64 bits: the extra level comes from an online document and may be any 32-bit value.
    int64_t r = int64_t{cols_} + rows_ + extraLevel - 6;
    if (r < 3) r = 3;
    if (nowMaxLv < r) r = nowMaxLv;
    return static_cast<int>(r);
}

int BoardState::Fill(const std::function<int(int x, int y)>& newLevel,
                     const std::function<bool(const FillMove&)>& place,
                     const std::function<void(const FillMove&)>& moved) {
    int maxMoves = 0;
    for (int x = 0; x < cols_; ++x) {
        int order = 0, above = 1;
        for (int y = 0; y < rows_; ++y) {
            if (!IsEmpty(x, y)) continue;
            FillMove move;
            move.x = x;
            move.y = y;
            for (int k = y + 1; k < rows_; ++k) {
                if (IsEmpty(x, k)) continue;
                move.fromY = k;
                move.level = LevelAt(x, k);
                ClearCell(x, k);
                break;
            }
            if (!move.fromY) {
                move.level = newLevel(x, y);
                move.above = above++;
                if (place && !place(move)) continue;
            }
            move.order = order++;
            SetLevel(x, y, move.level);
            if (moved) moved(move);
        }
        maxMoves = std::max(maxMoves, order);
    }
    return maxMoves;
}

int BoardState::MergeLevel(int64_t sum) {
    // Doublings of 1 until the value exceeds sum, minus 2; unsigned so 2^63 is reachable.
    uint64_t v = 1;
    int n = 0;
    while (v <= static_cast<uint64_t>(sum) && n < 64) {
        v <<= 1;
        ++n;
    }
    return n - 2;
}

int64_t BoardState::NumberOfLevel(int level) {
    int64_t n = 1;
    // 2^62 is the largest power of two a signed 64-bit value holds (level 61).
    for (int i = 0; i < level + 1 && i < 62; ++i) n *= 2;
    return n;
}

int64_t BoardState::AddSaturated(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}
