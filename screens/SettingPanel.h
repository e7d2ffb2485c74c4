// The settings screen, opened from the menu, the pause screen and the result screen: sound, the
// daily reminder, rating, the two social pages, more games and the leaderboard. Closing it (or
// the back key) goes back to the screen that opened it.
#pragma once
#include <string>

#include "engine/core/Node.h"
#include "screens/BasePanel.h"

class SettingPanel : public BasePanel {
  public:
    engine::NodeRef soundOn, soundOff;      // shown while sound is on / off
    engine::NodeRef notfiOnGo, notfiOffGo;  // the reminder switch while the reminder is on / off
    engine::NodeRef rateGo;

    void Load(const nlohmann::json& data) override;
    void OnCreate() override;
    void OnBeforeFirstFrame() override;
    void OnShow() override;
    void OnHide() override;
    bool WantsFrame() const override { return false; }

    void OnBackKeyEvent() { OnClose(); }
    void OnClose();
    // End of the in-animation: an interstitial when the configuration allows ads.
    void OnAnimInAfter();
    void OnSoundSwitch(bool isOpen);
    void OnNotificationSwitch(bool isOpen);
    void OnRate();
    void OnFbLike();
    void OnTwitter();
    void OnMoreGame();
    void OnRank();

  private:
    // Plays "btn" and sends a native command with an empty message, unless the screen is locked.
    void Command(int type);
    std::string soundOnPath_ = "window/soundOn", soundOffPath_ = "window/soundOff",
                notfiOnPath_ = "window/notfiOn", notfiOffPath_ = "window/notfiOff",
                rateGoPath_ = "window/rateBtn", likeBtnPath_ = "window/likeBtn",
                followBtnPath_ = "window/followBtn", moreGameBtnPath_ = "window/moreGameBtn",
                rankBtnPath_ = "window/rankBtn", closeBtnPath_ = "window/closeBtn";
};
