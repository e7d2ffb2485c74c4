// Base of the board's views (tile and link): the view's cell and the two operations the board
// calls on every view.
#pragma once
#include <functional>

#include "engine/base/Handlers.h"
#include "engine/base/Math.h"
#include "engine/core/Component.h"

// List of per-frame listeners, called in registration order with the frame time in seconds.
using OnInvokeUpdateList = engine::Handlers<float>;
// The board's per-frame listener.
using OnInvokeUpdate = OnInvokeUpdateList::Fn;

class Game;

class Widget : public engine::Component {
  public:
    engine::Vec2 mPos{};  // column, row (whole numbers)

    // The board that made the view and pools it (the views are below the board's node, so it
    // outlives them). A view shown before it has one does its board's part of the show here.
    void SetBoard(Game* board) {
        const bool fresh = board_ != board;
        board_ = board;
        if (fresh && board_ && IsShown()) OnBoardShow();
    }
    Game* board() const { return board_; }

    // Ends the view: pooled, or destroyed when isRemove.
    virtual void Clear(bool /*isRemove*/) {}
    // One frame of the view, driven by the board's per-frame list.
    virtual void InvokeUpdate(float /*tim*/) {}

    // The board advances its views; the engine need not.
    bool WantsFrame() const override { return false; }

  protected:
    // What a view's show needs of its board (its size, its frame list).
    virtual void OnBoardShow() {}

  private:
    Game* board_ = nullptr;
};
