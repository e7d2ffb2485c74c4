// Base of every screen: the in-animation when shown and the lock isEnd that makes a panel ignore
// its buttons while it is leaving or locked.
#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Node.h"

// A panel's no-argument action.
using Function = std::function<void()>;

class BasePanel : public engine::Component {
  public:
    bool isEnd = false;          // leaving or locked: the panel's buttons do nothing
    engine::NodeRef switchAnim;  // node with the in/out animation controller, may be absent

    void Load(const nlohmann::json& data) override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;

    // Sets "AnimState" on the animation controller, if there is one.
    void PlaySwitchAnim(int value);
    // Translates every label on the panel and its active descendants, keyed by the label's node name.
    void LocalizationLabel();

  protected:
    int PANEL_IN = 0;
    int PANEL_OUT = 1;

  private:
    std::string switchAnimPath_;
    bool hasSwitchAnimPath_ = false;
};
