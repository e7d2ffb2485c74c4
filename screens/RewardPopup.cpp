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

std::string RewardPopup::RewardText(int kind, int count, const Localization* table) {
    // The English texts are the defaults; "%1" stands for the count.
    static const char* const keys[] = {"txtRewardRemove", "txtRewardLight", "txtRewardUndo"};
    static const char* const english[] = {"You've Got %1 Remove Block Tips", "You've Got %1 Light Hint Tips",
                                          "You've Got %1 Undo Block Tips"};
    if (kind < 0 || kind > 2) return {};
    std::string text = table ? table->getLocalString(keys[kind], english[kind]) : english[kind];
    const std::string number = std::to_string(count);
    if (auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, number);
    else
        text = number + " " + text;
    return text;
}

void RewardPopup::OnShow() {
    PopupController::OnShow();
    if (!videos) return;
    const int kind = videos->randomRewardindex;
    const std::string text = RewardText(kind, videos->randomRewardCount, texts);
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
