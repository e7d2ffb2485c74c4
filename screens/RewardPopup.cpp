#include "screens/RewardPopup.h"

#include <nlohmann/json.hpp>

#include "engine/ui/Elements.h"
#include "services/Base.h"

void RewardPopup::Load(const nlohmann::json& data) {
    PopupController::Load(data);
    removeSpr = data.value("removeSpr", removeSpr);
    lightSpr = data.value("lightSpr", lightSpr);
    undoSpr = data.value("undoSpr", undoSpr);
}

std::string RewardPopup::RewardText(int kind, int count) {
    // Fixed English: these texts are not in the translation table.
    static const char* const endings[] = {" Remove Block Tips", " Light Hint Tips", " Undo Block Tips"};
    if (kind < 0 || kind > 2) return {};
    return "You've Got " + std::to_string(count) + endings[kind];
}

void RewardPopup::OnShow() {
    PopupController::OnShow();
    if (!videos) return;
    const int kind = videos->randomRewardindex;
    const std::string text = RewardText(kind, videos->randomRewardCount);
    if (text.empty()) return;
    const std::string* sprites[] = {&removeSpr, &lightSpr, &undoSpr};
    if (engine::Node* n = tipImg.get())
        if (auto* pic = n->GetComponent<engine::Picture>()) pic->sprite = *sprites[kind];
    if (engine::Node* n = bodyText.get())
        if (auto* label = n->GetComponent<engine::Label>()) label->text = text;
}

engine::JsonShape RewardPopup::DataShape() const {
    using S = engine::JsonShape;
    return PopupController::DataShape().With(
        {{"removeSpr", S::String()}, {"lightSpr", S::String()}, {"undoSpr", S::String()}});
}
