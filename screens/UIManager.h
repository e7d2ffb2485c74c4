// The screen root: holds the panels and the services the screens call; its node is the
// top-level screen rectangle the board sizes itself against.
#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Node.h"
#include "engine/core/Single.h"

class BasePanel;
class BkgPanel;
class GamePanel;
class KeyBoardListener;
class MenuPanel;
class PassPanel;
class PausePanel;
class RevivePanel;
class SettingPanel;
class TopPanel;
namespace com::tarvel {
class TarvelAdsInstance;
class TarvelNativeInstance;
}  // namespace com::tarvel

class UIManager : public engine::Component {
  public:
    static inline engine::Single<UIManager> selfInstance;

    engine::NodeRef canvas;  // the top-level screen rectangle
    engine::ComponentRef<GamePanel> gamePanel;
    engine::ComponentRef<RevivePanel> revivePanel;
    engine::ComponentRef<PassPanel> passPanel;
    engine::ComponentRef<MenuPanel> menuPanel;
    engine::ComponentRef<PausePanel> pausePanel;
    engine::ComponentRef<SettingPanel> settingPanel;
    engine::NodeRef ratePanel;    // node of the rating popup
    engine::NodeRef rewardPopup;  // node of the popup telling a random reward
    engine::ComponentRef<TopPanel> topPanel;
    engine::ComponentRef<BkgPanel> bkgPanel;
    engine::ComponentRef<KeyBoardListener> kbl;
    engine::ComponentRef<com::tarvel::TarvelNativeInstance> TNinstance;
    engine::ComponentRef<com::tarvel::TarvelAdsInstance> TAinstance;  // may be absent: no ads then
    engine::ComponentRef<BasePanel> curMainPanel;
    engine::ComponentRef<BasePanel> prePanel;
    float resetRandomTim = 0;  // seconds since the last re-seed
    float firstNgsTime = 10;   // start-up grace: a return from the background shows no interstitial

    void Load(const nlohmann::json& data) override;
    void OnCreate() override;
    // The start-up grace time and the re-seed every 5 seconds.
    void OnFrame() override;
    // Back from the background: an interstitial by the schedule, once the grace time is over.
    void OnApplicationPause(bool paused) override;

    // Size of the top-level screen rectangle.
    engine::Vec2 ScreenSize() const;

    // Re-seeds the engine's random generator; -1 asks for a fresh seed (utils::UpdateRandomState).
    static void UpdateRandomState(int seed);
    // Turns a button's pointer input on or off, and colours every picture and label on it and
    // beneath it white (visible) or half grey.
    static void ButtonVisible(engine::Node* button, bool visible);

  private:
    // Panel nodes by path below the root; an empty path leaves the panel out.
    std::string gamePanelPath_ = "GamePanel", revivePanelPath_ = "RevivePanel", passPanelPath_ = "PassPanel",
                menuPanelPath_ = "MenuPanel", pausePanelPath_ = "PausePanel",
                settingPanelPath_ = "SettingPanel", ratePanelPath_, rewardPopupPath_,
                topPanelPath_ = "TopPanel", bkgPanelPath_ = "BkgPanel";
};
