#include "board/views/Line.h"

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
    Vec2 size = bar->Size();
    bar->SetSize({d.Length(), size.y});
    bar->localEuler = {0, 0, std::atan2(d.y, d.x) * 57.29578f};
}
