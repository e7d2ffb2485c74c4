#include "screens/UIManager.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "engine/Runtime.h"
#include "screens/GamePanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/PassPanel.h"
#include "screens/RevivePanel.h"
#include "services/InitScript.h"
#include "services/TarvelAdsInstance.h"
#include "services/TarvelNativeInstance.h"

namespace {
template <typename T>
T* PanelAt(engine::Node& root, const std::string& path) {
    if (path.empty()) return nullptr;
    engine::Node* n = root.Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}
}  // namespace

UIManager* UIManager::selfInstance = nullptr;

UIManager::~UIManager() {
    if (selfInstance == this) selfInstance = nullptr;
}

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
    selfInstance = this;
    // Starts the ad side of the bridge; the answer is not used.
    com::tarvel::TarvelAds::invokeAds(com::tarvel::TarvelAds::StartupCommand, "");
}

engine::Vec2 UIManager::ScreenSize() const {
    if (engine::Node* n = canvas.get()) return n->Size();
    return engine::rt().canvasSize();
}

uint32_t UIManager::FreshSeed() {
    // A fresh 128-bit id, hashed, mixed with the clock so two starts in one tick still differ.
    std::random_device rd;
    std::string id;
    for (int i = 0; i < 4; ++i) id += std::to_string(rd());
    int32_t hash = static_cast<int32_t>(std::hash<std::string>{}(id));
    int64_t absHash = std::llabs(static_cast<int64_t>(hash));
    auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    return static_cast<uint32_t>(absHash + (ticks % 1000000) / 100);
}

void UIManager::UpdateRandomState(int seed) {
    uint32_t s = seed == -1 ? FreshSeed() : static_cast<uint32_t>(seed);
    engine::rt().random().InitState(s);
}
