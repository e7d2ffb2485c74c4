// The screen root: holds the panels and the services the screens call; its node is the
// top-level screen rectangle the board sizes itself against.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Node.h"

class BasePanel;
class GamePanel;
class KeyBoardListener;
class PassPanel;
class RevivePanel;
namespace com::tarvel {
class TarvelAdsInstance;
class TarvelNativeInstance;
}  // namespace com::tarvel

class UIManager : public engine::Component {
  public:
    static UIManager* selfInstance;

    engine::NodeRef canvas;  // the top-level screen rectangle
    GamePanel* gamePanel = nullptr;
    RevivePanel* revivePanel = nullptr;
    PassPanel* passPanel = nullptr;
    BasePanel* menuPanel = nullptr;     // absent until the scene has one
    BasePanel* settingPanel = nullptr;  // absent until the scene has one
    engine::NodeRef ratePanel;          // node of the rating popup; absent until the scene has one
    KeyBoardListener* kbl = nullptr;
    com::tarvel::TarvelNativeInstance* TNinstance = nullptr;
    com::tarvel::TarvelAdsInstance* TAinstance = nullptr;  // may be absent: no ads then
    BasePanel* curMainPanel = nullptr;
    BasePanel* prePanel = nullptr;

    ~UIManager() override;
    void Load(const nlohmann::json& data) override;
    void OnCreate() override;
    bool WantsFrame() const override { return false; }

    // Size of the top-level screen rectangle.
    engine::Vec2 ScreenSize() const;

    // Re-seeds the engine's random generator; -1 asks for a fresh seed.
    static void UpdateRandomState(int seed);
    // The seed -1 stands for: |hash of a fresh unique id| + (clock ticks mod 1000000) / 100.
    static uint32_t FreshSeed();

  private:
    // Panel nodes by path below the root; an empty path leaves the panel out.
    std::string gamePanelPath_ = "GamePanel", revivePanelPath_ = "RevivePanel", passPanelPath_ = "PassPanel",
                menuPanelPath_, settingPanelPath_, ratePanelPath_;
};
