// The result screen: praises the player, counts the final score up, shows the best score unless
// this game beat it, stores the result and reports it, then offers a new game, sharing and the
// leaderboard.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Node.h"
#include "screens/BasePanel.h"

class PassPanel : public BasePanel {
  public:
    // Label: the praise; an Animator on it pops it in when enabled.
    engine::Part<engine::Node> labTitle{this, "labTitle", "window/labTitle"};
    engine::Part<engine::Node> labNow{this, "labNow", "window/labNow"};  // Label: the game's score
    // Label: "Best:" and the best score, when this game did not beat it.
    engine::Part<engine::Node> labBest{this, "labBest", "window/labBest"};
    std::array<std::string, 4> praises{"txtPass0", "txtPass1", "txtPass2", "txtPass3"};

    // Frames of the score count-up after its first value.
    static constexpr int kGrowSteps = 60;

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;

    void OnBackKeyEvent();
    // Back to the menu; does nothing while the scene has no menu.
    void OnClose();
    // A fresh game (the finished one was cleared when this screen was shown).
    void OnGoOn();
    void OnSetting();
    void OnShare();
    void OnRank();
    void OnMoreGame();
    // An interstitial by the schedule once the player has rated; the rating popup before that.
    void AdOrRate();

  private:
    engine::Routine GrowTime();
    void ShowTitle(bool animate);
    engine::Part<engine::Button> goOnBtn_{this, "goOnBtn", "window/goOnBtn"};
    engine::Part<engine::Button> shareBtn_{this, "shareBtn", "window/shareBtn"};
    engine::Part<engine::Button> rankBtn_{this, "rankBtn", "window/rankBtn"};
    engine::Part<engine::Button> moreGameBtn_{this, "moreGameBtn", "window/moreGameBtn"};
    engine::Part<engine::Button> closeBtn_{this, "closeBtn", "window/closeBtn"};
    engine::Part<engine::Button> settingBtn_{this, "settingBtn", "window/settingBtn"};
};
