#include "screens/BasePanel.h"

#include <nlohmann/json.hpp>

#include "engine/Widgets.h"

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
}

void BasePanel::OnHide() { isEnd = false; }

void BasePanel::PlaySwitchAnim(int value) {
    engine::Node* n = switchAnim.get();
    if (!n) return;
    if (auto* anim = n->GetComponent<engine::Animator>()) anim->SetInteger("AnimState", value);
}
