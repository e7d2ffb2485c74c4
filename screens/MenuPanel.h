// The title screen: start, settings, rate and the sound switch; the back key tries one
// interstitial per showing and then saves and leaves. It also schedules the daily reminder the
// first time its in-animation ends in a run.
#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Handlers.h"
#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "engine/core/Single.h"
#include "persistence/GameUser.h"
#include "screens/BasePanel.h"
#include "screens/BkgPanel.h"
#include "screens/TopPanel.h"

class MenuPanel : public BasePanel {
  public:
    static inline engine::Single<MenuPanel> instance;

    engine::Needs<GameUser> user{this};  // the theme of this run
    engine::Needs<BkgPanel> bkg{this};   // applies it
    engine::Needs<TopPanel> top{this};   // shows the theme button with the menu

    engine::Part<engine::Node> spTheme1{this, "spTheme1", "logo/spTheme1"};        // the festive logo
    engine::Part<engine::Node> commonLogo{this, "commonLogo", "logo/commonLogo"};  // the normal logo
    engine::Part<engine::Node> soundOn{this, "soundOn", "buttons/soundOn"};        // shown while sound is on
    engine::Part<engine::Node> soundOff{this, "soundOff", "buttons/soundOff"};     // shown while sound is off
    engine::Part<engine::Node> rateGo{this, "rateGo", "buttons/rateGo"};

    bool firstIn = false;         // the in-animation has ended once in this run
    bool alreadyShowNgs = false;  // the back key has tried an interstitial in this showing

    // Text of the reminder when the table has none.
    static constexpr const char* kDefaultNotice = "Let's play Kolvina!";

    void OnCreate() override;
    // The theme of this run: a random one of the first two for a returning player, the festive
    // theme on the Christmas days.
    void OnBeforeFirstFrame() override;
    void OnShow() override;
    void OnHide() override;
    bool WantsFrame() const override { return false; }

    // The festive logo in theme 3 during the festive period, the normal logo otherwise.
    void SwitchSpTheme();
    void OnStart();
    void OnSetting();
    void OnRate();
    void OnSoundSwitch(bool isOpen);
    void OnBackKeyEvent();
    // End of the in-animation.
    void OnAnimInAfter();
    // Asks for permission where needed, then schedules the reminder.
    void RequestLocalNotice();
    // Schedules the reminder 23 hours ahead and stores "false" in "refusenotification".
    void AddNotification();
    // The native bridge's answer to the permission request.
    void OnRequestLocalNotice(int32_t type, const std::string& msg);

  private:
    engine::Subscription permissionSub_;
    engine::Part<engine::Button> startBtn_{this, "startBtn", "buttons/startBtn"};
    engine::Part<engine::Button> settingBtn_{this, "settingBtn", "buttons/settingBtn"};
};
