#include "screens/UIManager.h"

#include <vector>

#include "board/Game.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "engine/ui/FocusManager.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "persistence/SaveStatus.h"
#include "screens/BkgPanel.h"
#include "screens/ComfortPanel.h"
#include "screens/GamePanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/PopupController.h"
#include "screens/RevivePanel.h"
#include "screens/SettingPanel.h"
#include "screens/TopPanel.h"
#include "services/Base.h"
#include "services/DesktopShell.h"
#include "services/InitScript.h"
#include "services/Localization.h"
#include "services/ads/AdsInitScript.h"
#include "services/ads/TarvelAdsInstance.h"
#include "services/ads/TarvelNativeInstance.h"
#include "services/utils.h"

void UIManager::OnCreate() {
    InitScript::InitAll();
    ComfortPanel::ApplyStored(tree());
    canvas = &node();
    TAinstance = TarvelAdsInstance::Instance();
    if (!TAinstance) TAinstance = tree().FindObjectOfType<TarvelAdsInstance>(true);
    TNinstance = TarvelNativeInstance::Instance();
    if (!TNinstance) TNinstance = tree().FindObjectOfType<TarvelNativeInstance>(true);
    kbl = tree().FindObjectOfType<KeyBoardListener>(true);
    selfInstance.Register(this);
    ProvideContext(true);
    // What a desktop's platform side shows in the window.
    DesktopShell& shell = DesktopShell::Current();
    shell.showScores = [this] { ShowScores(); };
    shell.showNotice = [this](const std::string& text) { ShowNotice(text); };
    // The keys' and the pad's way through the buttons of every screen.
    if (!node().GetComponent<engine::FocusManager>()) node().AddComponent<engine::FocusManager>();
    // Starts the ad side of the bridge; the answer is not used.
    com::tarvel::TarvelAds::invokeAds(com::tarvel::TarvelAds::StartupCommand, "");
}

namespace {

// The first T at or below the node, when giving.
template <typename T>
T* Below(engine::Node& n, bool give) {
    return give ? n.GetComponentInChildren<T>(true) : nullptr;
}

}  // namespace

void UIManager::OnDestroy() {
    ProvideContext(false);
    DesktopShell& shell = DesktopShell::Current();
    shell.showScores = nullptr;
    shell.showNotice = nullptr;
}

void UIManager::ShowScores() {
    ScorePanel* scores = scorePanel;
    if (!scores) return;
    scores->node().SetAsLastSibling();
    if (scores->node().activeSelf())
        scores->Refresh();
    else
        scores->node().SetActive(true);
    // The notice stays above it.
    if (NoticeBar* bar = notice; bar && bar->node().activeSelf()) bar->node().SetAsLastSibling();
}

void UIManager::ShowNotice(const std::string& text) {
    if (NoticeBar* bar = notice) bar->Show(text);
}

void UIManager::ProvideContext(bool give) {
    engine::Tree& t = tree();
    // The record, the texts and the audio live as long as the run.
    t.Provide<GameUser>(give ? &*GameUser::Instance : nullptr);
    t.Provide<SaveStatus>(give ? &*SaveStatus::Instance : nullptr);
    t.Provide<Localization>(give ? &Localization::getInstance() : nullptr);
    t.Provide<UIManager>(give ? this : nullptr);
    t.Provide<Game>(Below<Game>(node(), give));
    t.Provide<GamePanel>(give ? gamePanel.get() : nullptr);
    t.Provide<MenuPanel>(give ? menuPanel.get() : nullptr);
    t.Provide<TopPanel>(give ? topPanel.get() : nullptr);
    t.Provide<BkgPanel>(give ? bkgPanel.get() : nullptr);
    t.Provide<RewardScriptableObject>(Below<RewardScriptableObject>(node(), give));
    t.Provide<Base>(Below<Base>(node(), give));
    t.Provide<AdsInitScript>(Below<AdsInitScript>(node(), give));
    t.Provide<com::tarvel::TarvelAdsInstance>(give ? TAinstance.get() : nullptr);
}

engine::Vec2 UIManager::ScreenSize() const {
    if (engine::Node* n = canvas.get()) return n->Size();
    return engine::rt().canvasSize();
}

void UIManager::UpdateRandomState(int seed) { utils::UpdateRandomState(seed); }

void UIManager::OnFrame() {
    // F1 opens the controls sheet from anywhere, and closes it again.
    if (engine::rt().input().KeyDownThisFrame(engine::Key::Help))
        if (engine::Node* sheet = controlsSheet.get()) {
            if (!sheet->activeSelf())
                sheet->SetActive(true);
            else if (auto* popup = sheet->GetComponent<PopupController>())
                popup->ClosePopup();
        }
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
    // The first return ends the grace time whatever is left of it. Coming back 4 seconds after the
    // start leaves about 6, so no ad shows, but the next return may show one.
    firstNgsTime = 0;
}

// The button stays on screen in both states. The tint replaces the colours of its pictures and
// labels, including their alpha, so a colour set elsewhere is lost after this call.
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
