// The geometry of the board's cell grid: its size for a screen, the cell under a point and a cell's
// position, the six neighbours. The rules themselves are the model's (BoardState); the names here
// forward to them. The board controller is one; tests use it alone, without a scene.
#pragma once
#include <cstdint>

#include "board/model/BoardState.h"
#include "engine/base/Math.h"

class HexBoard {
  public:
    // Neighbour offsets (dx, dy); odd columns shift dy by +1 when dx is not 0.
    static constexpr auto& CheckArrow = BoardState::CheckArrow;
    // Highest level a 64-bit tile number can show (2^62).
    static constexpr int kMaxLevel = BoardState::kMaxLevel;

    engine::Vec2 offset{};  // margin around the cells
    float cellHeight = 0;   // set by the scene; the width follows from it
    int cellSizeX = 0;
    int cellSizeY = 0;
    float cellWidth = 0;
    engine::Vec2 zeroOddPos{};   // row 0 of the even columns
    engine::Vec2 zeroEvenPos{};  // row 0 of the odd columns

    // Fits the grid to a top-level screen rectangle of this size; gives the board's size.
    engine::Vec2 FitGeometry(engine::Vec2 screenSize);
    // Cell position of (x, y) in the board rectangle (origin at its centre).
    engine::Vec2 CellPosition(int x, int y) const;
    // Cell under a board point; false when it is off the board.
    bool CellUnder(engine::Vec2 p, int& x, int& y) const;
    // Neighbour of (x, y) in row k of CheckArrow; false when it is off the board.
    bool Neighbour(int x, int y, int k, int& nx, int& ny) const;
    bool OnBoard(int x, int y) const { return x >= 0 && x < cellSizeX && y >= 0 && y < cellSizeY; }

    // The link rule: a tile joins the chain when its level is the last tile's (nowLinkLv) or the
    // one the chain allows above it (maxLinkLv).
    static bool CanLink(int level, int nowLinkLv, int maxLinkLv) {
        return BoardState::CanLink(level, nowLinkLv, maxLinkLv);
    }
    // The level allowed above a chain of tiles ending at lastLevel: one up once it holds two.
    static int MaxLinkLevel(int lastLevel, int tiles) { return BoardState::MaxLinkLevel(lastLevel, tiles); }
    // Level of a chain summing to sum: the largest L with 2^(L+1) <= sum.
    static int MergeLevel(int64_t sum) { return BoardState::MergeLevel(sum); }
};
