// Tile view: a square under the board's tile parent showing the tile's number on a body tinted
// with the level colour. Pooled by the board, never destroyed during play.
#pragma once
#include <cstdint>
#include <string>

#include "board/views/Widget.h"
#include "engine/core/Node.h"
#include "engine/core/Part.h"
#include "engine/ui/Elements.h"

class Dot : public Widget {
  public:
    int numberLevel = 0;
    int64_t number = 0;
    engine::NodeRef mvToTarget;  // the tile this one is being merged into
    float waitTim = 0;
    engine::Vec2 targetPos{};
    float smoothTime = 0.16f;
    engine::Vec2 velocity{};
    float shakeTargertZ = 0;
    bool mvToDead = false;
    // Parts of the template (the template may name other child paths). After the fields a frame
    // reads, which stay on the lines next to the component's own.
    engine::Part<engine::Node> baseDotTran{this, "baseDotTran", "base"};
    engine::Part<engine::Picture> waveDot{this, "waveDot", "wave"};
    engine::Part<engine::Picture> imgDot{this, "imgDot", "img"};
    engine::Part<engine::Label> labDot{this, "labDot", "lab"};
    engine::Part<engine::Picture> warnDot{this, "warnDot", "warn"};
    // The level band's shape, shown with the colour-blind safe palette.
    engine::Part<engine::Picture> markDot{this, "markDot", "mark"};
    engine::Part<engine::Node> chainDot{this, "chainDot", "chain"};  // the mark of a tile in the chain

    static constexpr float kMaxSpeed = 2400;

    void OnShow() override;
    void OnHide() override;

    // Sets level, value, body colour and label text.
    void UpdateNumLevel(int newNumLevel);
    // Starts a move after waitTim: to the cell of mPos, or onto mvToTarget (then cleared on arrival).
    void UpdatePos(float waitTim, engine::Node* mvToTarget, bool isMvToDead);
    void InvokeUpdate(float tim) override;
    void Clear(bool isRemove) override;
    // Draws this tile behind all other tiles.
    void LowSiblingIndex();
    void PlayBornScale(float delayTim);
    void PlayGoneScale(float delayTim);
    void GoneScaleEnd();
    void PlayTipScale(float delayTim, bool needLoop, float scaleSize);
    void PlayWarningShake();
    void StopTip();
    // Marks the tile as one of the chain being dragged, or not.
    void ShowChained(bool chained);
    void PlayWave(float delayTim);
    void WaveUpdate(float v);
    void WaveEnd();

    engine::Vec2 anchoredPosition() const;

  protected:
    void OnBoardShow() override;

  public:
    // 2^(level+1); a negative level gives 1.
    static int64_t NumberOfLevel(int level);
    // Short text of a tile number: 512, 1K, 65K, 1M, 1B, 1099B.
    static std::string NumberText(int64_t number);
    // One step of a critically damped spring from c toward t (velocity v updated in place).
    static engine::Vec2 SmoothDamp(engine::Vec2 c, engine::Vec2 t, engine::Vec2& v, float smoothTime,
                                   float maxSpeed, float deltaTime);

  private:
    // Reduced motion: a sliding tile is hidden and fades in where it lands (its slide, which
    // the board and the player wait on, runs unseen); a tile going away fades out.
    static constexpr float kLandFadeSeconds = 0.12f;
    static constexpr float kPulseDip = 0.45f;  // the opacity a pulse dips by at its middle
    static bool ReducedMotion();
    void ShowMotion(bool moving, float tim);
    float landFade_ = 1;
    float pulse_ = 1;  // a pulse's share of the opacity
    bool fadingOut_ = false;
    engine::Subscription frameSub_;
};
