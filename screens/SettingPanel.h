// The settings screen, opened from the menu, the pause screen and the result screen: sound, the
// daily reminder, rating, the two social pages, more games and the leaderboard. Closing it (or
// the back key) goes back to the screen that opened it.
#pragma once
#include <string>

#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "persistence/GameUser.h"
#include "screens/BasePanel.h"
#include "screens/TopPanel.h"

class SettingPanel : public BasePanel {
  public:
    engine::Needs<GameUser> user{this};   // the best score the leaderboard is shown with
    engine::Needs<TopPanel> top{this};    // shows the theme button with this screen
    engine::Needs<MenuPanel> menu{this};  // asks for the reminder's permission

    // Shown while sound is on / off.
    engine::Part<engine::Node> soundOn{this, "soundOn", "window/soundOn"};
    engine::Part<engine::Node> soundOff{this, "soundOff", "window/soundOff"};
    // The reminder switch while the reminder is on / off.
    engine::Part<engine::Node> notfiOnGo{this, "notfiOnGo", "window/notfiOn"};
    engine::Part<engine::Node> notfiOffGo{this, "notfiOffGo", "window/notfiOff"};
    engine::Part<engine::Node> rateGo{this, "rateGo", "window/rateBtn"};

    // The round buttons' flow: rows of three around the middle of the card.
    static constexpr int kButtonsPerRow = 3;
    static constexpr float kColumnPitch = 270, kRowPitch = 320, kButtonsMiddleY = -45;

    void OnCreate() override;
    // Which buttons show, and their places: once per run.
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
    // Opens the comfort page (volume, motion, tiles, text size) over this screen.
    void OnComfort();

  private:
    // Plays "btn" and sends a native command with an empty message, unless the screen is locked.
    void Command(int type);
    engine::Part<engine::Button> likeBtn_{this, "likeBtn", "window/likeBtn"};
    engine::Part<engine::Button> followBtn_{this, "followBtn", "window/followBtn"};
    engine::Part<engine::Button> moreGameBtn_{this, "moreGameBtn", "window/moreGameBtn"};
    engine::Part<engine::Button> rankBtn_{this, "rankBtn", "window/rankBtn"};
    engine::Part<engine::Button> comfortBtn_{this, "comfortBtn", "window/comfortBtn"};
    engine::Part<engine::Button> closeBtn_{this, "closeBtn", "window/closeBtn"};
};
