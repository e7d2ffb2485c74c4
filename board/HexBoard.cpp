#include "board/HexBoard.h"

#include <cmath>

using engine::Vec2;

Vec2 HexBoard::FitGeometry(Vec2 screen) {
    cellSizeY = static_cast<int>(std::floor((screen.y - 360 - 2 * offset.y) / cellHeight));
    if (cellSizeY > 6) cellSizeY = 6;
    // Columns lie 0.866 of a cell height apart, 86.6 for 100; the column count below divides by
    // this.
    cellWidth = cellHeight * 0.5f * 1.732f;
    cellSizeX = static_cast<int>(std::floor((screen.x * 0.96f - 2 * offset.x) / cellWidth));
    float w = cellWidth * static_cast<float>(cellSizeX) + 2 * offset.x;
    float h = cellHeight * (static_cast<float>(cellSizeY) + 0.5f) + 2 * offset.y;
    zeroOddPos = {offset.x + cellWidth * 0.5f - w * 0.5f, offset.y + cellHeight * 0.5f - h * 0.5f};
    zeroEvenPos = {offset.x + cellWidth * 0.5f - w * 0.5f, offset.y + cellHeight - h * 0.5f};
    return {w, h};
}

Vec2 HexBoard::CellPosition(int x, int y) const {
    Vec2 z = x % 2 == 0 ? zeroOddPos : zeroEvenPos;
    return z + Vec2{cellWidth * static_cast<float>(x), cellHeight * static_cast<float>(y)};
}

bool HexBoard::CellUnder(Vec2 p, int& x, int& y) const {
    if (cellWidth <= 0 || cellHeight <= 0) return false;
    // Nearest integer, halves to even; far-off points are simply off the board.
    float fx = std::nearbyint((p.x - zeroOddPos.x) / cellWidth);
    // Written as a negation so that NaN fails too, before a cast that would be undefined.
    if (!(std::fabs(fx) < 1e6f)) return false;
    x = static_cast<int>(fx);
    Vec2 z = x % 2 == 0 ? zeroOddPos : zeroEvenPos;
    float fy = std::nearbyint((p.y - z.y) / cellHeight);
    if (!(std::fabs(fy) < 1e6f)) return false;
    y = static_cast<int>(fy);
    return OnBoard(x, y);
}

bool HexBoard::Neighbour(int x, int y, int k, int& nx, int& ny) const {
    BoardState::NeighbourCell(x, y, k, nx, ny);
    return OnBoard(nx, ny);
}
