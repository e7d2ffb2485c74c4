#include "board/views/Dot.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "board/Game.h"
#include "board/Res.h"
#include "engine/core/Runtime.h"

using engine::Vec2;
using engine::Vec3;

void Dot::OnShow() {
    auto& tweens = engine::rt().tweens();
    // A pooled tile may come back from the middle of any animation.
    tweens.StopAll(node());
    if (waveDot) tweens.StopAll(waveDot->node());
    mvToTarget = {};
    mvToDead = false;
    node().localEuler = {};
    OnBoardShow();
    node().localScale = Vec3::One();
    node().SetSiblingIndex(1);
    if (waveDot) waveDot->node().SetActive(false);
    if (warnDot) warnDot->node().SetActive(false);
    ShowChained(false);
    shakeTargertZ = 0;
    landFade_ = 1;
    pulse_ = 1;
    fadingOut_ = false;
    node().alpha = 1;
}

bool Dot::ReducedMotion() { return engine::rt().tree().presentation().reducedMotion; }

void Dot::ShowMotion(bool moving, float tim) {
    if (fadingOut_) return;
    if (!ReducedMotion()) {
        landFade_ = 1;
        node().alpha = 1;
        return;
    }
    landFade_ = moving ? 0 : std::min(1.0f, landFade_ + tim / kLandFadeSeconds);
    node().alpha = landFade_ * pulse_;
}

void Dot::OnBoardShow() {
    Game* g = board();
    if (!g) return;
    node().SetSize({g->cellWidth, g->cellWidth});
    frameSub_ = g->onInvokeScaleUpdate.Add([this](float t) { InvokeUpdate(t); });
}

void Dot::OnHide() { frameSub_.Reset(); }

int64_t Dot::NumberOfLevel(int level) {
    int64_t n = 1;
    // 2^62 is the largest power of two a signed 64-bit value holds (level 61).
    for (int i = 0; i < level + 1 && i < 62; ++i) n *= 2;
    return n;
}

std::string Dot::NumberText(int64_t n) {
    // Integer division cuts off rather than rounds: 65536 gives 65K and 1048576 gives 1M.
    if (n <= 999) return std::to_string(n);
    if (n <= 999999) return std::to_string(n / 1000) + "K";
    if (n <= 999999999) return std::to_string(n / 1000000) + "M";
    return std::to_string(n / 1000000000) + "B";
}

void Dot::UpdateNumLevel(int newNumLevel) {
    numberLevel = newNumLevel;
    number = NumberOfLevel(newNumLevel);
    if (imgDot) imgDot->color = Res::ColorOfLevel(newNumLevel);
    if (labDot) {
        labDot->text = NumberText(number);
        engine::Color c = Res::NumberColorOfLevel(newNumLevel);
        labDot->color = {c.r, c.g, c.b, labDot->color.a};
    }
    if (markDot) {
        markDot->node().SetActive(Res::safeColors);
        markDot->sprite = Res::MarkOfLevel(newNumLevel);
        engine::Color c = Res::NumberColorOfLevel(newNumLevel);
        markDot->color = {c.r, c.g, c.b, 1};
    }
}

void Dot::UpdatePos(float wait, engine::Node* target, bool isMvToDead) {
    mvToTarget = target;
    waitTim = wait;
    if (target) LowSiblingIndex();
    // The cell's place: mPos holds whole numbers.
    if (Game* g = board()) targetPos = g->CellPosition(static_cast<int>(mPos.x), static_cast<int>(mPos.y));
    velocity = {};
    mvToDead = isMvToDead;
}

Vec2 Dot::anchoredPosition() const { return node().anchoredPosition; }

Vec2 Dot::SmoothDamp(Vec2 c, Vec2 t, Vec2& v, float s, float m, float d) {
    s = std::max(0.0001f, s);
    float omega = 2.0f / s;
    float x = omega * d;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec2 change = c - t;
    // Limits the distance the spring feels, and so the speed: 2400 * 0.16 = 384 units. Beyond
    // that, t2 is a nearer target on the same line.
    float maxChange = m * s;
    float sq = change.SqrLength();
    if (sq > maxChange * maxChange) change = change * (maxChange / std::sqrt(sq));
    Vec2 t2 = c - change;
    Vec2 temp = (v + change * omega) * d;
    v = (v - temp * omega) * e;
    Vec2 result = t2 + (change + temp) * e;
    // A positive dot product means the step went past t; landing on it with zero velocity prevents
    // a swing back.
    if (Vec2::Dot(t - c, result - t) > 0) {
        result = t;
        v = {};
    }
    return result;
}

void Dot::InvokeUpdate(float tim) {
    engine::Node& n = node();
    if (waitTim > 0) {
        waitTim -= tim;
        ShowMotion(n.anchoredPosition != targetPos || mvToTarget, tim);
        return;
    }
    Vec2 cur = n.anchoredPosition;
    if (mvToTarget) {
        if (engine::Node* t = mvToTarget.get()) targetPos = t->anchoredPosition;
    }
    ShowMotion(cur != targetPos || mvToTarget, tim);
    if (cur == targetPos) {
        // Resting on the target already (started there, or a step landed on it exactly): a move
        // that ends the tile must still end it, or the view would never return to the pool.
        if (mvToTarget || mvToDead) Clear(false);
        return;
    }
    n.anchoredPosition = SmoothDamp(cur, targetPos, velocity, smoothTime, kMaxSpeed, tim);
    if ((cur - targetPos).SqrLength() <= 1) {
        n.anchoredPosition = targetPos;
        if (mvToTarget || mvToDead) Clear(false);
    }
}

void Dot::Clear(bool isRemove) {
    mvToTarget = {};
    node().SetActive(false);
    if (isRemove) {
        node().Destroy();
    } else if (Game* g = board()) {
        g->RecycleDot(this);
    }
}

void Dot::LowSiblingIndex() { node().SetSiblingIndex(0); }

void Dot::PlayBornScale(float delayTim) {
    auto& tweens = engine::rt().tweens();
    tweens.StopAll(node());
    if (ReducedMotion()) {
        // Already whole: it fades in where it lands.
        node().localScale = Vec3::One();
        return;
    }
    node().localScale = {0, 0, 0};
    tweens.ScaleTo(node(), Vec3::One(), 0.24f).SetDelay(delayTim).SetEase(engine::Ease::OutSine);
}

void Dot::PlayGoneScale(float delayTim) {
    auto& tweens = engine::rt().tweens();
    tweens.StopAll(node());
    node().localScale = Vec3::One();
    if (ReducedMotion()) {
        fadingOut_ = true;
        tweens.Number(node(), 1, 0, 0.18f, [this](float v) { node().alpha = v; })
            .SetDelay(delayTim)
            .OnComplete([this] { GoneScaleEnd(); });
        return;
    }
    tweens.ScaleTo(node(), {0, 0, 0}, 0.18f)
        .SetDelay(delayTim)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([this] { GoneScaleEnd(); });
}

void Dot::GoneScaleEnd() { Clear(false); }

void Dot::PlayTipScale(float delayTim, bool needLoop, float scaleSize) {
    auto& tweens = engine::rt().tweens();
    tweens.StopAll(node());
    node().localScale = Vec3::One();
    pulse_ = 1;
    if (ReducedMotion()) {
        // A lasting mark (the light tip) is an instant change; a one-off pulse (a merge, the
        // closing wave) a short dip of the tile's opacity, as long as the pulse.
        if (needLoop) {
            node().localScale = {scaleSize, scaleSize, scaleSize};
            return;
        }
        tweens
            .Number(node(), 0, 1, 0.48f,
                    [this](float v) {
                        pulse_ = 1 - kPulseDip * std::sin(v * 3.14159265f);
                        if (!fadingOut_) node().alpha = landFade_ * pulse_;
                    })
            .SetDelay(delayTim)
            .SetEase(engine::Ease::Linear)
            .OnComplete([this] { pulse_ = 1; });
        return;
    }
    tweens.ScaleTo(node(), {scaleSize, scaleSize, scaleSize}, 0.24f)
        .SetDelay(delayTim)
        .SetEase(engine::Ease::OutSine)
        .SetLoops(needLoop ? engine::Loop::PingPong : engine::Loop::None);
    if (!needLoop) {
        tweens.ScaleTo(node(), Vec3::One(), 0.24f).SetDelay(delayTim + 0.24f).SetEase(engine::Ease::OutSine);
    }
}

void Dot::PlayWarningShake() {
    auto& rt = engine::rt();
    if (warnDot) warnDot->node().SetActive(true);
    rt.tweens().StopAll(node());
    node().localScale = Vec3::One();  // a tile stopped while growing in would stay small
    auto& rnd = rt.random();
    if (shakeTargertZ == 0) {
        shakeTargertZ = rnd.Range(0, 2) == 1 ? rnd.Range(4.0f, 6.0f) : rnd.Range(-6.0f, -4.0f);
    } else if (shakeTargertZ > 0) {
        shakeTargertZ = rnd.Range(-6.0f, -4.0f);
    } else {
        shakeTargertZ = rnd.Range(4.0f, 6.0f);
    }
    // With reduced motion the tile keeps still under its warning mark; the draws and the
    // rhythm stay, so the game's random numbers run the same.
    const float turn = ReducedMotion() ? 0.0f : shakeTargertZ;
    rt.tweens()
        .RotateTo(node(), {0, 0, turn}, rnd.Range(0.08f, 0.12f))
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { PlayWarningShake(); });
}

void Dot::StopTip() {
    engine::rt().tweens().StopAll(node());
    pulse_ = 1;
    if (!fadingOut_) node().alpha = landFade_;
    if (warnDot) warnDot->node().SetActive(false);
    node().localScale = Vec3::One();
    node().localEuler = {};
}

void Dot::ShowChained(bool chained) {
    if (engine::Node* n = chainDot.get(); n && n->activeSelf() != chained) n->SetActive(chained);
}

void Dot::PlayWave(float delayTim) {
    if (!waveDot) return;
    auto& tweens = engine::rt().tweens();
    engine::Node& w = waveDot->node();
    tweens.StopAll(w);
    w.SetActive(true);
    engine::Color c = imgDot ? imgDot->color : engine::Color{};
    // The colour is copied from the body now, so set the level first. Alpha 0 keeps the wave
    // invisible until the delay is over.
    waveDot->color = {c.r, c.g, c.b, 0};
    w.SetSize(imgDot ? imgDot->node().Size() : node().Size());
    tweens.Number(w, 0, 1, 0.24f, [this](float v) { WaveUpdate(v); })
        .SetDelay(delayTim)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([this] { WaveEnd(); });
}

void Dot::WaveUpdate(float v) {
    if (!waveDot) return;
    waveDot->color.a = 1 - v;
    Vec2 body = imgDot ? imgDot->node().Size() : node().Size();
    // With reduced motion the ring only fades, without growing.
    waveDot->node().SetSize(ReducedMotion() ? body : body * (1 + 0.5f * v));
}

void Dot::WaveEnd() {
    if (waveDot) waveDot->node().SetActive(false);
}
