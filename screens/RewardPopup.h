// Tells the player which tips a random video reward paid out, with the tip's picture.
#pragma once
#include <string>

#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "screens/PopupController.h"
#include "services/Base.h"

class RewardPopup : public PopupController {
  public:
    engine::Needs<Base> videos{this};  // the kind and count the random-reward video paid

    engine::Part<engine::Node> bodyText{this, "bodyText", "popup/body"};  // Label
    engine::Part<engine::Node> tipImg{this, "tipImg", "popup/tipImg"};    // Picture
    std::string removeSpr, lightSpr, undoSpr;

    // Scene settings: the three sprites, and those of a popup.
    void Load(const nlohmann::json& data) override;
    engine::JsonShape DataShape() const override;
    void OnShow() override;

    // The text of the table's language ("You've Got 3 Light Hint Tips" in English, the default
    // without a table) for kind 1 and count 3; empty for an unknown kind.
    static std::string RewardText(int kind, int count, const Localization* table = nullptr);
};
