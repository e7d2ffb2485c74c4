#include "board/views/Line.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "board/Game.h"
#include "board/Res.h"
#include "board/views/Dot.h"

using engine::Vec2;

void Line::OnCreate() {
    baseLineImg = baseLineTran ? baseLineTran->GetComponent<engine::Picture>() : nullptr;
}

void Line::OnShow() { OnBoardShow(); }

void Line::OnBoardShow() {
    if (Game* g = board()) frameSub_ = g->onInvokeScaleUpdate.Add([this](float t) { InvokeUpdate(t); });
}

void Line::OnHide() { frameSub_.Reset(); }

void Line::UpdateNumLevel(int newNumLevel) {
    numberLevel = newNumLevel;
    if (baseLineImg) baseLineImg->color = Res::ColorOfLevel(newNumLevel);
    if (coreImg) coreImg->color = Res::NumberColorOfLevel(newNumLevel);
}

void Line::Clear(bool isRemove) {
    linkDots.clear();
    node().SetActive(false);
    if (isRemove) {
        node().Destroy();
    } else if (Game* g = board()) {
        g->RecycleLine(this);
    }
}

void Line::InvokeUpdate(float /*tim*/) {
    Dot* own = linkDots.empty() ? nullptr : linkDots[0].get();
    if (!own) return;
    if (linkDots.size() > 1)
        if (Dot* next = linkDots[1]) targetPos = next->node().anchoredPosition;
    Vec2 s = own->node().anchoredPosition;
    node().anchoredPosition = s;
    engine::Node* bar = baseLineTran;  // checked once a frame
    if (!bar) return;
    Vec2 d = targetPos - s;
    const float length = d.Length();
    // The bar runs between the tiles' numbers, never across them: from the gap around its own
    // tile's centre to the gap around the next tile's (or to the finger).
    const Game* g = board();
    const float gap = g ? kNumberGap * g->cellWidth : 0;
    const float start = std::min(gap, length);
    const float end = linkDots.size() > 1 ? gap : 0;
    Vec2 size = bar->Size();
    bar->anchoredPosition = length > 0 ? d * (start / length) : Vec2{};
    const float barLength = std::max(0.0f, length - start - end);
    bar->SetSize({barLength, size.y});
    // The middle is inset in the bar: a bar shorter than the inset has none.
    if (engine::Picture* core = coreImg.get()) {
        const bool room = core->node().Size().x > 0;
        if (core->node().activeSelf() != room) core->node().SetActive(room);
    }
    bar->localEuler = {0, 0, std::atan2(d.y, d.x) * 57.29578f};
}
