// Link view: one bar of the chain being dragged, from its own tile to the next chained tile or,
// for the chain's last tile, to the finger.
#pragma once
#include <string>
#include <vector>

#include "board/views/Widget.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Node.h"
#include "engine/core/Part.h"
#include "engine/ui/Elements.h"

class Dot;

class Line : public Widget {
  public:
    engine::Part<engine::Node> baseLineTran{this, "baseLineTran", "bar"};  // the bar (pivot at its start)
    engine::Picture* baseLineImg = nullptr;
    // The bar's middle, in the colour the tile's number has: it stands out on tiles of its level.
    engine::Part<engine::Picture> coreImg{this, "coreImg", "bar/core"};
    // Of a cell's width, the part at each tile's centre the bar leaves free for the number.
    static constexpr float kNumberGap = 0.3f;
    std::vector<engine::ComponentRef<Dot>> linkDots;  // [0] own tile, [1] the next tile once linked
    engine::Vec2 targetPos{};
    int numberLevel = 0;

    Line() { linkDots.reserve(2); }

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;

    void UpdateNumLevel(int newNumLevel);
    void Clear(bool isRemove) override;
    void InvokeUpdate(float tim) override;

  protected:
    void OnBoardShow() override;

  private:
    engine::Subscription frameSub_;
};
