// The pause screen, shown over the locked game screen: resume, restart, back to the menu,
// settings and the sound switch. The back key resumes.
#pragma once
#include <string>

#include "engine/core/Node.h"
#include "screens/BasePanel.h"

class GamePanel;

class PausePanel : public BasePanel {
  public:
    engine::NodeRef soundOn;   // shown while sound is on
    engine::NodeRef soundOff;  // shown while sound is off

    void Load(const nlohmann::json& data) override;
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
    std::string soundOnPath_ = "window/soundOn", soundOffPath_ = "window/soundOff",
                resumeBtnPath_ = "window/resumeBtn", restartBtnPath_ = "window/restartBtn",
                homeBtnPath_ = "window/homeBtn", settingBtnPath_ = "window/settingBtn";
};
