// The board's key and pad cursor: a ring on one cell, drawn above the tiles while the keys or a pad
// were used last. It moves in the six directions of the offset columns (Q W E / A S D, the number
// pad's 7 8 9 / 1 2 3, the arrows, the d-pad and the left stick) and plays a chain by feeding the
// board's touch source the press, moves and release a finger would make at the cell's centre:
// every rule of the chain is the touch rule. Escape (or the pad's B) while holding cancels the
// chain by going back to its first tile before letting go, as a finger may.
#pragma once
#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Node.h"

class Game;
class HexBoard;
class TouchBase;
namespace engine {
class FocusManager;
class Input;
}  // namespace engine

class Cursor : public engine::Component {
  public:
    // Held moves repeat like a keyboard's: after a delay, then at a rate.
    static constexpr float kRepeatDelay = 0.32f;
    static constexpr float kRepeatRate = 0.1f;
    // The ring's size against a cell's height.
    static constexpr float kRingScale = 1.0f;

    int x = 0, y = 0;                                 // the cell
    bool lastUp = true;                               // the last vertical way moved: the side keys follow it
    bool shown = false;                               // the keys are on the board: the ring shows
    bool holding = false;                             // a chain is held from the keys or the pad
    int startX = 0, startY = 0;                       // first tile of the held chain
    engine::Color ringColor{0.23f, 0.44f, 0.75f, 1};  // recoloured by the theme
    engine::Color ringInnerColor{1, 1, 1, 1};

    bool WantsFrame() const override { return false; }
    void OnHide() override;

    // One frame, run by the board's frame step before its touch source is polled.
    void Step(Game& game, TouchBase& touch);
    // Moves to the neighbour in row k of HexBoard::CheckArrow; false (and no move) off the board.
    bool Move(const HexBoard& board, int k);
    // Row of HexBoard::CheckArrow for a side move (left or right) after a vertical move up or down.
    static int SideDirection(bool right, bool up);
    // Screen position of the cell's centre.
    engine::Vec2 CellScreenPosition(const Game& game) const;
    // Puts the ring on this cell (the board keeps it on the board).
    void PlaceOn(int cellX, int cellY);
    // Keeps the cell on a board of this size (the centre when it was never placed).
    void Clamp(const HexBoard& board);
    bool ringVisible() const;

  private:
    // Move codes: 0..5 rows of CheckArrow, 6 and 7 side moves left and right; -1 none.
    int HeldMove(const engine::Input& in) const;
    int PressedMove(const engine::Input& in) const;
    bool ApplyMove(const HexBoard& board, int code);
    void Feed(TouchBase& touch, int type, const Game& game);
    void EndHold(engine::Input& in);
    void PlaceRing(const Game& game, bool visible);

    engine::NodeRef ring_;
    engine::ComponentRef<engine::FocusManager> focus_;
    int repeatCode_ = -1;
    float repeatIn_ = 0;
    bool placed_ = false;
    bool cancelled_ = false;  // the held chain was cancelled: its key's release does nothing
};
