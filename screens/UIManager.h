// The screen root: holds the panels and the services the screens call; its node is the
// top-level screen rectangle the board sizes itself against.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Node.h"

class BasePanel;
class GamePanel;
namespace com::tarvel {
class TarvelAdsInstance;
}

class UIManager : public engine::Component {
  public:
    static UIManager* selfInstance;

    engine::NodeRef canvas;  // the top-level screen rectangle
    GamePanel* gamePanel = nullptr;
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
    std::string gamePanelPath_ = "GamePanel";
};
