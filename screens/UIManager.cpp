#include "screens/UIManager.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Runtime.h"
#include "screens/GamePanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/PassPanel.h"
#include "screens/RevivePanel.h"
#include "services/InitScript.h"
#include "services/TarvelAdsInstance.h"
#include "services/TarvelNativeInstance.h"
#include "services/utils.h"

namespace {
template <typename T>
T* PanelAt(engine::Node& root, const std::string& path) {
    if (path.empty()) return nullptr;
    engine::Node* n = root.Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}
}  // namespace

void UIManager::Load(const nlohmann::json& data) {
    gamePanelPath_ = data.value("gamePanel", gamePanelPath_);
    revivePanelPath_ = data.value("revivePanel", revivePanelPath_);
    passPanelPath_ = data.value("passPanel", passPanelPath_);
    menuPanelPath_ = data.value("menuPanel", menuPanelPath_);
    settingPanelPath_ = data.value("settingPanel", settingPanelPath_);
    ratePanelPath_ = data.value("ratePanel", ratePanelPath_);
}

void UIManager::OnCreate() {
    InitScript::InitAll();
    canvas = &node();
    TAinstance = TarvelAdsInstance::Instance();
    if (!TAinstance) TAinstance = tree().FindObjectOfType<TarvelAdsInstance>(true);
    TNinstance = TarvelNativeInstance::Instance();
    if (!TNinstance) TNinstance = tree().FindObjectOfType<TarvelNativeInstance>(true);
    kbl = tree().FindObjectOfType<KeyBoardListener>(true);
    gamePanel = PanelAt<GamePanel>(node(), gamePanelPath_);
    revivePanel = PanelAt<RevivePanel>(node(), revivePanelPath_);
    passPanel = PanelAt<PassPanel>(node(), passPanelPath_);
    menuPanel = PanelAt<BasePanel>(node(), menuPanelPath_);
    settingPanel = PanelAt<BasePanel>(node(), settingPanelPath_);
    if (!ratePanelPath_.empty()) ratePanel = node().Find(ratePanelPath_);
    selfInstance.Register(this);
    // Starts the ad side of the bridge; the answer is not used.
    com::tarvel::TarvelAds::invokeAds(com::tarvel::TarvelAds::StartupCommand, "");
}

engine::Vec2 UIManager::ScreenSize() const {
    if (engine::Node* n = canvas.get()) return n->Size();
    return engine::rt().canvasSize();
}

void UIManager::UpdateRandomState(int seed) { utils::UpdateRandomState(seed); }
