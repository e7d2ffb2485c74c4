// The screen root: holds the panels and the services the screens call; its node is the
// top-level screen rectangle the board sizes itself against.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Single.h"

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
    static inline engine::Single<UIManager> selfInstance;

    engine::NodeRef canvas;  // the top-level screen rectangle
    engine::ComponentRef<GamePanel> gamePanel;
    engine::ComponentRef<RevivePanel> revivePanel;
    engine::ComponentRef<PassPanel> passPanel;
    engine::ComponentRef<BasePanel> menuPanel;     // absent until the scene has one
    engine::ComponentRef<BasePanel> settingPanel;  // absent until the scene has one
    engine::NodeRef ratePanel;                     // node of the rating popup; absent until the scene has one
    engine::ComponentRef<KeyBoardListener> kbl;
    engine::ComponentRef<com::tarvel::TarvelNativeInstance> TNinstance;
    engine::ComponentRef<com::tarvel::TarvelAdsInstance> TAinstance;  // may be absent: no ads then
    engine::ComponentRef<BasePanel> curMainPanel;
    engine::ComponentRef<BasePanel> prePanel;

    void Load(const nlohmann::json& data) override;
    void OnCreate() override;
    bool WantsFrame() const override { return false; }

    // Size of the top-level screen rectangle.
    engine::Vec2 ScreenSize() const;

    // Re-seeds the engine's random generator; -1 asks for a fresh seed (utils::UpdateRandomState).
    static void UpdateRandomState(int seed);

  private:
    // Panel nodes by path below the root; an empty path leaves the panel out.
    std::string gamePanelPath_ = "GamePanel", revivePanelPath_ = "RevivePanel", passPanelPath_ = "PassPanel",
                menuPanelPath_, settingPanelPath_, ratePanelPath_;
};
