// The result screen: praises the player, counts the final score up, shows the best score unless
// this game beat it, stores the result and reports it, then offers a new game, sharing and the
// leaderboard.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "engine/core/Slots.h"
#include "persistence/GameUser.h"
#include "screens/BasePanel.h"
#include "screens/GamePanel.h"
#include "screens/TopPanel.h"
#include "services/ads/TarvelAdsInstance.h"

class PassPanel : public BasePanel {
  public:
    // Label: the praise; an Animator on it pops it in when enabled.
    engine::Part<engine::Node> labTitle{this, "labTitle", "window/labTitle"};
    engine::Part<engine::Node> labNow{this, "labNow", "window/labNow"};  // Label: the game's score
    // Label: "Best:" and the best score, when this game did not beat it.
    engine::Part<engine::Node> labBest{this, "labBest", "window/labBest"};
    std::array<std::string, 4> praises{"txtPass0", "txtPass1", "txtPass2", "txtPass3"};

    // What the screen works with besides the screen root and the texts (ui, texts), handed in by
    // the root.
    engine::Needs<GameUser> user{this};               // the best score, the finished game to clear
    engine::Needs<GamePanel> gameScreen{this};        // the finished game's score; "go on" returns there
    engine::Needs<MenuPanel> menu{this};              // where closing goes
    engine::Needs<TopPanel> top{this};                // the theme button
    engine::Needs<TarvelAdsInstance> adBridge{this};  // interstitials, the leaderboard's scope

    // Frames of the score count-up after its first value.
    static constexpr int kGrowSteps = 60;

    // Between the round buttons (share, leaderboard, more games).
    static constexpr float kRoundPitch = 270;

    void OnCreate() override;
    // Leaves out the more-games button where it would do nothing.
    void OnBeforeFirstFrame() override;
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
    // An interstitial by the schedule once the player has rated; before that the rating popup, only
    // where the platform offers rating, and on a desktop at most once a run.
    void AdOrRate();

  private:
    // The game screen's score, 0 without one.
    int64_t FinalScore() const;
    // The text for a key, the fallback without the texts.
    std::string Text(const std::string& key, const std::string& fallback) const;
    engine::Routine GrowTime();
    static inline engine::PerRuntime<bool, struct RateAskedKey> rateAsked_;
    void ShowTitle(bool animate);
    // The best line shown, or hidden with the praise and the score moved down into its room.
    void ShowBestLine(bool shown);
    static constexpr float kBestLineRoom = 45;                  // canvas units: half the line and its spacing
    std::vector<std::pair<engine::NodeRef, float>> aboveBest_;  // nodes above it, at their places
    engine::Part<engine::Button> goOnBtn_{this, "goOnBtn", "window/goOnBtn"};
    engine::Part<engine::Button> shareBtn_{this, "shareBtn", "window/shareBtn"};
    engine::Part<engine::Button> rankBtn_{this, "rankBtn", "window/rankBtn"};
    engine::Part<engine::Button> moreGameBtn_{this, "moreGameBtn", "window/moreGameBtn"};
    engine::Part<engine::Button> closeBtn_{this, "closeBtn", "window/closeBtn"};
    engine::Part<engine::Button> settingBtn_{this, "settingBtn", "window/settingBtn"};
};
