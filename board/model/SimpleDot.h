// One tile as the undo record keeps it: its level and its cell.
#pragma once

// A cell of the board: column x, row y.
struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};

struct SimpleDot {
    int numberLevel = 0;
    Cell mPos{};
    SimpleDot() = default;
    SimpleDot(int level, Cell cell) : numberLevel(level), mPos(cell) {}
    bool operator==(const SimpleDot&) const = default;
};
