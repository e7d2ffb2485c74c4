// The revive offer: shown over the locked game screen once per game while a rewarded video is
// ready. Counts down 10 seconds; a watched video revives the board, anything else leads on to the
// result screen.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "screens/BasePanel.h"
#include "services/Base.h"

class RevivePanel : public BasePanel {
  public:
    engine::Needs<Base> videos{this};  // plays the revive video

    std::vector<std::string> spVideoStatus;  // video button pictures; the first is used when shown
    engine::Part<engine::Node> labCount{this, "labCount"};  // Label: seconds left
    // Picture: the video button's picture.
    engine::Part<engine::Node> imgVideo{this, "imgVideo", "videoBtn/imgVideo"};
    float timCount = 0;  // seconds left on the countdown

    static constexpr float kCountdown = 10;

    void Load(const nlohmann::json& data) override;
    engine::JsonShape DataShape() const override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;

    // Asks for the rewarded video; a watched one revives the board, a skipped one declines.
    void OnRevive();
    // Declines the offer; isHand plays the button sound (close button, back key).
    void OnClose(bool isHand);
    void OnBackKeyEvent() { OnClose(true); }

  private:
    engine::Part<engine::Button> videoBtn_{this, "videoBtn"};
    engine::Part<engine::Button> closeBtn_{this, "closeBtn"};
    int offer_ = 0;  // counts showings, so a video answer only reaches the offer that asked
};
