#include "screens/BasePanel.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "engine/Widgets.h"
#include "services/Localization.h"

void BasePanel::Load(const nlohmann::json& data) {
    if (data.contains("switchAnim")) {
        switchAnimPath_ = data.at("switchAnim").get<std::string>();
        hasSwitchAnimPath_ = true;
    }
}

void BasePanel::OnCreate() {
    // "" names the panel's own node.
    if (hasSwitchAnimPath_) switchAnim = switchAnimPath_.empty() ? &node() : node().Find(switchAnimPath_);
}

void BasePanel::OnShow() {
    isEnd = false;
    PlaySwitchAnim(PANEL_IN);
    LocalizationLabel();
}

void BasePanel::OnHide() { isEnd = false; }

void BasePanel::PlaySwitchAnim(int value) {
    engine::Node* n = switchAnim.get();
    if (!n) return;
    if (auto* anim = n->GetComponent<engine::Animator>()) anim->SetInteger("AnimState", value);
}

void BasePanel::LocalizationLabel() {
    std::vector<engine::Label*> labels;
    node().GetComponentsInChildren<engine::Label>(labels, false);
    for (engine::Label* label : labels) {
        std::string text = Localization::instance.getLocalString(label->node().name(), label->text);
        // The table writes line breaks as a backslash and an n.
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
            text.replace(at, 2, "\n");
        label->text = std::move(text);
    }
}
