// The screen root: holds the panels and the services the screens call; its node is the
// top-level screen rectangle the board sizes itself against.
#pragma once
#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Node.h"
#include "engine/core/Part.h"
#include "engine/core/Single.h"

// The panel parts are found by their types, which need to be complete here.
#include "screens/BkgPanel.h"
#include "screens/ConfirmPopup.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/NoticeBar.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RevivePanel.h"
#include "screens/ScorePanel.h"
#include "screens/SettingPanel.h"
#include "screens/TopPanel.h"

class KeyBoardListener;
namespace com::tarvel {
class TarvelAdsInstance;
class TarvelNativeInstance;
}  // namespace com::tarvel

class UIManager : public engine::Component {
  public:
    static inline engine::Single<UIManager> selfInstance;

    engine::NodeRef canvas;  // the top-level screen rectangle
    // The panels below the screen root; the popups only where the scene names them.
    engine::Part<GamePanel> gamePanel{this, "gamePanel", "GamePanel"};
    engine::Part<RevivePanel> revivePanel{this, "revivePanel", "RevivePanel"};
    engine::Part<PassPanel> passPanel{this, "passPanel", "PassPanel"};
    engine::Part<MenuPanel> menuPanel{this, "menuPanel", "MenuPanel"};
    engine::Part<PausePanel> pausePanel{this, "pausePanel", "PausePanel"};
    engine::Part<SettingPanel> settingPanel{this, "settingPanel", "SettingPanel"};
    engine::Part<engine::Node> ratePanel{this, "ratePanel", engine::kNoPath};      // node of the rating popup
    engine::Part<engine::Node> rewardPopup{this, "rewardPopup", engine::kNoPath};  // node of the reward popup
    engine::Part<ScorePanel> scorePanel{this, "scorePanel", engine::kNoPath};      // the local score table
    engine::Part<NoticeBar> notice{this, "notice", engine::kNoPath};  // a short word in the window
    // The comfort page and the controls sheet, popups over whatever shows.
    engine::Part<engine::Node> comfortPage{this, "comfortPage", "ComfortPanel"};
    engine::Part<engine::Node> controlsSheet{this, "controlsSheet", "ControlsSheet"};
    engine::Part<ConfirmPopup> confirmPopup{this, "confirmPopup", engine::kNoPath};  // asks before a loss
    engine::Part<TopPanel> topPanel{this, "topPanel", "TopPanel"};
    engine::Part<BkgPanel> bkgPanel{this, "bkgPanel", "BkgPanel"};
    engine::ComponentRef<KeyBoardListener> kbl;
    engine::ComponentRef<com::tarvel::TarvelNativeInstance> TNinstance;
    engine::ComponentRef<com::tarvel::TarvelAdsInstance> TAinstance;  // may be absent: no ads then
    engine::ComponentRef<BasePanel> curMainPanel;
    engine::ComponentRef<BasePanel> prePanel;
    float resetRandomTim = 0;  // seconds since the last re-seed
    float firstNgsTime = 10;   // start-up grace: a return from the background shows no interstitial

    // Starts the game's services and hands the tree the game context: what the screens, the board
    // and the services may need (engine::Needs), given to each before its OnCreate. The root's
    // OnCreate runs before those of the nodes below it.
    void OnCreate() override;
    void OnDestroy() override;
    // The start-up grace time, the re-seed every 5 seconds, and F1 for the controls sheet.
    void OnFrame() override;
    // Back from the background: an interstitial by the schedule, once the grace time is over.
    void OnApplicationPause(bool paused) override;

    // Opens the score screen over the one shown now (what a desktop's leaderboard shows).
    void ShowScores();
    // Shows a short notice at the bottom of the window.
    void ShowNotice(const std::string& text);

    // Size of the top-level screen rectangle.
    engine::Vec2 ScreenSize() const;

    // Re-seeds the engine's random generator; -1 asks for a fresh seed (utils::UpdateRandomState).
    static void UpdateRandomState(int seed);
    // Turns a button's pointer input on or off, and colours every picture and label on it and
    // beneath it white (visible) or half grey.
    static void ButtonVisible(engine::Node* button, bool visible);

  private:
    // The game context, handed to the tree (and taken back when the root goes).
    void ProvideContext(bool give);
};
