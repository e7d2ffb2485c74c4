// A small window shown over the current screen without a panel switch: it pops in each time its
// node is shown and pops out and hides itself on ClosePopup. While it is shown the back key
// closes it instead of reaching the screen underneath.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Handlers.h"
#include "engine/core/Component.h"
#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "engine/core/Part.h"
#include "services/Localization.h"

class UIManager;

class PopupController : public engine::Component {
  public:
    engine::Needs<UIManager> ui{this};        // the back key, while shown
    engine::Needs<Localization> texts{this};  // the labels' texts

    // The visible content, which is scaled.
    engine::Part<engine::Node> popupChild{this, "popupChild", "popup"};

    static constexpr float kStepSeconds = 0.2f;
    static constexpr float kOvershoot = 1.1f;
    static constexpr float kHiddenScale = 0.5f;

    // Scene settings: "closeButtons" (paths of buttons that close the popup).
    void Load(const nlohmann::json& data) override;
    engine::JsonShape DataShape() const override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    bool WantsFrame() const override { return false; }

    // Pop-out, then the popup's node is hidden.
    void ClosePopup();
    // Scale to 1.1 and then to 1, from the current scale.
    void PopIn();

  private:
    std::vector<std::string> closeButtonPaths_;
    std::vector<engine::Subscription> buttonSubs_;
    engine::Subscription backKeySub_;
};
