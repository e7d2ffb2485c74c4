// The rating popup: one to five stars; five-star raters are sent to the store page. The chosen
// star is kept as "rated" in the preference store, and from then on the popup only thanks.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "screens/PopupController.h"

class RatePanel : public PopupController {
  public:
    static constexpr const char* kRatedKey = "rated";

    std::vector<engine::NodeRef> starBtn;  // first star first
    std::string ratedSpr;                  // look of a chosen star
    // Shown while no rating is stored, and once one is.
    engine::Part<engine::Node> laterBtn{this, "laterBtn", "popup/laterBtn"};
    engine::Part<engine::Node> thanksContainer{this, "thanksContainer", "popup/thanks"};

    // Scene settings: "starBtn" (paths), "ratedSpr", and those of a popup.
    void Load(const nlohmann::json& data) override;
    engine::JsonShape DataShape() const override;
    void OnCreate() override;
    void OnShow() override;

    // A star was tapped (0 = one star). A negative index records a rating without stars.
    void Rate(int index);
    // The store page of this program: the configured page with the program's id as "id".
    static std::string StoreLink();

  private:
    void LightStars(int lastIndex);
    engine::Routine CloseAfterRating();
    std::vector<std::string> starPaths_;
    std::vector<engine::Subscription> starSubs_;
};
