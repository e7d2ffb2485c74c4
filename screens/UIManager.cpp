#include "screens/UIManager.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "engine/ui/FocusManager.h"
#include "screens/BkgPanel.h"
#include "screens/GamePanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RevivePanel.h"
#include "screens/SettingPanel.h"
#include "screens/TopPanel.h"
#include "services/InitScript.h"
#include "services/ads/TarvelAdsInstance.h"
#include "services/ads/TarvelNativeInstance.h"
#include "services/utils.h"

void UIManager::OnCreate() {
    InitScript::InitAll();
    canvas = &node();
    TAinstance = TarvelAdsInstance::Instance();
    if (!TAinstance) TAinstance = tree().FindObjectOfType<TarvelAdsInstance>(true);
    TNinstance = TarvelNativeInstance::Instance();
    if (!TNinstance) TNinstance = tree().FindObjectOfType<TarvelNativeInstance>(true);
    kbl = tree().FindObjectOfType<KeyBoardListener>(true);
    selfInstance.Register(this);
    // The keys' and the pad's way through the buttons of every screen.
    if (!node().GetComponent<engine::FocusManager>()) node().AddComponent<engine::FocusManager>();
    // Starts the ad side of the bridge; the answer is not used.
    com::tarvel::TarvelAds::invokeAds(com::tarvel::TarvelAds::StartupCommand, "");
}

engine::Vec2 UIManager::ScreenSize() const {
    if (engine::Node* n = canvas.get()) return n->Size();
    return engine::rt().canvasSize();
}

void UIManager::UpdateRandomState(int seed) { utils::UpdateRandomState(seed); }

void UIManager::OnFrame() {
    const float dt = engine::rt().clock().deltaTime();
    firstNgsTime = firstNgsTime - dt > 0 ? firstNgsTime - dt : 0;
    resetRandomTim += dt;
    if (resetRandomTim >= 5) {
        resetRandomTim = 0;
        UpdateRandomState(-1);
    }
}

void UIManager::OnApplicationPause(bool paused) {
    if (paused) return;
    if (TAinstance && TAinstance->adData.busyAd && firstNgsTime <= 0) TAinstance->ShowNGS(false);
    firstNgsTime = 0;
}

void UIManager::ButtonVisible(engine::Node* button, bool visible) {
    if (!button) return;
    if (auto* b = button->GetComponent<engine::Button>()) b->interactable = visible;
    const engine::Color tint = visible ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1};
    std::vector<engine::Picture*> pictures;
    button->GetComponentsInChildren<engine::Picture>(pictures, true);
    for (engine::Picture* p : pictures) p->color = tint;
    std::vector<engine::Label*> labels;
    button->GetComponentsInChildren<engine::Label>(labels, true);
    for (engine::Label* l : labels) l->color = tint;
}
