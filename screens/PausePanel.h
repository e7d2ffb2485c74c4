// The pause screen, shown over the locked game screen: resume, restart, back to the menu,
// settings and the sound switch. The back key resumes.
#pragma once
#include <string>

#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "screens/BasePanel.h"
#include "screens/TopPanel.h"
#include "services/ads/AdsInitScript.h"

class GamePanel;

class PausePanel : public BasePanel {
  public:
    engine::Needs<TopPanel> top{this};       // shows the theme button with this screen
    engine::Needs<AdsInitScript> ads{this};  // told when the player goes back to the menu

    engine::Part<engine::Node> soundOn{this, "soundOn", "window/soundOn"};     // shown while sound is on
    engine::Part<engine::Node> soundOff{this, "soundOff", "window/soundOff"};  // shown while sound is off

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    bool WantsFrame() const override { return false; }

    void OnBackKeyEvent() { OnResume(); }
    // End of the in-animation: an interstitial if the schedule allows one.
    void AfterAnimIn();
    void OnResume();
    void OnRestart();
    void OnBack();
    void OnSetting();
    void OnSoundSwitch(bool isOpen);
    // The in-animation chosen for the next showing: 0 normal, 2 back from the settings.
    int panelIn() const { return PANEL_IN; }

  private:
    // Hides this screen at the end of the frame, then hands back to the game screen.
    void BackToGame(void (GamePanel::*then)());
    engine::Part<engine::Button> resumeBtn_{this, "resumeBtn", "window/resumeBtn"};
    engine::Part<engine::Button> restartBtn_{this, "restartBtn", "window/restartBtn"};
    engine::Part<engine::Button> homeBtn_{this, "homeBtn", "window/homeBtn"};
    engine::Part<engine::Button> settingBtn_{this, "settingBtn", "window/settingBtn"};
};
