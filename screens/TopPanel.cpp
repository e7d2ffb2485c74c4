#include "screens/TopPanel.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "screens/BkgPanel.h"
#include "screens/MenuPanel.h"
#include "screens/RevivePanel.h"
#include "screens/ThemeCalendar.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/Base.h"
#include "services/ads/AdsInitScript.h"
#include "services/ads/TarvelAds.h"
#include "services/ads/TarvelAdsInstance.h"

using com::tarvel::TarvelAds;

void TopPanel::OnCreate() {
    instance.Register(this);
    BindButton(themeBtn_, [this] { OnTheme(); });
    BindButton(videoBtn_, [this] { OnRandomReward(); });
}

void TopPanel::OnShow() {
    BasePanel::OnShow();
    if (user && !user->forceTheme) waiRotTim = kFirstHintSeconds;
}

void TopPanel::SwitchThemeBtn(bool isShow) {
    engine::Node* n = themeParentAnim.get();
    if (auto* anim = n ? n->GetComponent<engine::Animator>() : nullptr)
        anim->SetInteger("AnimState", isShow ? 0 : 1);
}

void TopPanel::UpdateThemeBtn(float y) {
    if (engine::Node* n = themeParentAnim.get()) n->anchoredPosition.y = y;
    // Both buttons get the same height so that they stay in line.
    if (engine::Node* n = videoParent.get()) n->anchoredPosition.y = y;
}

void TopPanel::OnFrame() {
    const float dt = engine::rt().clock().deltaTime();
    if (waiRotTim > 0) {
        waiRotTim -= dt;
        if (waiRotTim <= 0) {
            waiRotTim = -1;
            if (user && !user->forceTheme) rotTim = 1;
        }
    } else if (rotTim > 0) {
        rotTim -= dt;
        engine::Node* icon = themeIcon.get();
        // One clockwise turn (y points up, so clockwise is toward lower angles): 360 degrees at
        // the start down to 0 at the end. With reduced motion the icon stays still; the turn's
        // timing is kept.
        const bool still = tree().presentation().reducedMotion;
        if (icon) icon->localEuler.z = still ? 0.0f : 360.0f * std::clamp(rotTim, 0.0f, 1.0f);
        if (rotTim <= 0) {
            rotTim = -1;
            waiRotTim = engine::rt().random().Range(30.0f, 60.0f);
            if (icon) icon->localEuler.z = 0;
        }
    }
}

void TopPanel::OnTheme() {
    if (isEnd || !user) return;
    AudioSystem::PlayOneShotEffect("btn");
    const int count = bkg ? bkg->themeCount : 4;
    user->nowTheme += 1;
    if (user->nowTheme >= count) user->nowTheme = 0;
    if (bkg) bkg->SelectTheme(user->nowTheme);
    if (!user->forceChristmas && ThemeCalendar::IsFestive(engine::rt().platform().Today()))
        user->forceChristmas = true;
    user->forceTheme = true;
    if (menu) menu->SwitchSpTheme();
    TarvelAds::invokeAds(TarvelAds::ThemeEventCommand, "theme" + std::to_string(user->nowTheme));
    user->Store();
    const bool reviveShown = ui && ui->revivePanel && ui->revivePanel->node().activeSelf();
    if (!reviveShown) DelayNgs(0.32f);
}

void TopPanel::OnRandomReward() {
    if (rewardAds)
        rewardAds->ShowRewardByType([self = engine::ComponentRef<TopPanel>(this)] {
            if (TopPanel* top = self.get()) top->GiveRandomReward();
        });
}

void TopPanel::GiveRandomReward() {
    if (!videos) return;
    engine::Random& random = engine::rt().random();
    videos->randomRewardindex = random.Range(0, 3);
    videos->randomRewardCount = random.Range(2, 4);
    if (tips) {
        const int32_t n = videos->randomRewardCount;
        switch (videos->randomRewardindex) {
            case 0:
                tips->SetTipRemoveCount(tips->tipRemoveCount() + n);
                break;
            case 1:
                tips->SetTipLightCount(tips->tipLightCount() + n);
                break;
            default:
                tips->SetTipUndoCount(tips->tipUndoCount() + n);
                break;
        }
    }
    if (engine::Node* popup = ui ? ui->rewardPopup.get() : nullptr) popup->SetActive(true);
    videos->UpdateCount();
}

void TopPanel::DelayNgs(float delayTim) {
    if (!ui || !ui->TAinstance || !ui->TAinstance->adData.busyAd) return;
    CancelInvoke("InvokeAds");
    Invoke("InvokeAds", delayTim, [this] { InvokeAds(); });
}

void TopPanel::InvokeAds() {
    if (ui && ui->TAinstance) ui->TAinstance->ShowNGS(false);
}
