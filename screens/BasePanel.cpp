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
        const std::string text = Localization::instance.getLocalString(label->node().name(), label->text);
        // The table writes line breaks as a backslash and an n.
        std::string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                out += '\n';
                ++i;
            } else {
                out += text[i];
            }
        }
        label->text = std::move(out);
    }
}
