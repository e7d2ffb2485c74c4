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
    engine::NodeRef labTitle;  // Label: the praise; an Animator on it pops it in when enabled
    engine::NodeRef labNow;    // Label: the game's score
    engine::NodeRef labBest;   // Label: "Best:" and the best score, when this game did not beat it
    std::array<std::string, 4> praises{"txtPass0", "txtPass1", "txtPass2", "txtPass3"};

    // Frames of the score count-up after its first value.
    static constexpr int kGrowSteps = 60;

    void Load(const nlohmann::json& data) override;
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
    std::string labTitlePath_ = "window/labTitle", labNowPath_ = "window/labNow",
                labBestPath_ = "window/labBest", goOnBtnPath_ = "window/goOnBtn",
                shareBtnPath_ = "window/shareBtn", rankBtnPath_ = "window/rankBtn",
                moreGameBtnPath_ = "window/moreGameBtn", closeBtnPath_ = "window/closeBtn",
                settingBtnPath_ = "window/settingBtn";
};
