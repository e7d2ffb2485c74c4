#include "screens/MenuPanel.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "persistence/GameUser.h"
#include "persistence/Storage.h"
#include "screens/BkgPanel.h"
#include "screens/ButtonFlow.h"
#include "screens/GamePanel.h"
#include "screens/SettingPanel.h"
#include "screens/ThemeCalendar.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/BridgePlatform.h"
#include "services/Localization.h"
#include "services/ads/TarvelAdsInstance.h"
#include "services/ads/TarvelNative.h"
#include "services/ads/TarvelNativeInstance.h"

using com::tarvel::TarvelAds;
using com::tarvel::TarvelNative;

void MenuPanel::OnCreate() {
    instance.Register(this);
    BindButton(startBtn_, [this] { OnStart(); });
    BindButton(settingBtn_, [this] { OnSetting(); });
    BindButton(rateGo, [this] { OnRate(); });
    // The button shown while sound is on turns it off, and the other way round.
    BindButton(soundOn, [this] { OnSoundSwitch(false); });
    BindButton(soundOff, [this] { OnSoundSwitch(true); });
    OnClipEnd("OnAnimInAfter", [this] { OnAnimInAfter(); });
}

void MenuPanel::OnBeforeFirstFrame() {
    if (!user) return;
    if (!user->forceTheme && user->bestRecord >= 1) {
        UIManager::UpdateRandomState(-1);
        user->nowTheme = engine::rt().random().Range(0, 2);
    }
    // Kept with the record's next save, not written here.
    const engine::LocalDate today = engine::rt().platform().Today();
    if (ThemeCalendar::IsFestive(today) && !user->forceChristmas && ThemeCalendar::IsChristmasDay(today))
        user->nowTheme = ThemeCalendar::kFestiveTheme;
    if (bkg) bkg->SelectTheme(user->nowTheme);
    SwitchSpTheme();
}

void MenuPanel::SwitchSpTheme() {
    const bool festive = user && user->nowTheme == ThemeCalendar::kFestiveTheme &&
                         ThemeCalendar::IsFestive(engine::rt().platform().Today());
    if (engine::Node* n = spTheme1.get()) n->SetActive(festive);
    if (engine::Node* n = commonLogo.get()) n->SetActive(!festive);
}

void MenuPanel::OnShow() {
    BasePanel::OnShow();
    alreadyShowNgs = false;
    if (top) top->SwitchThemeBtn(true);
    AddBackKey([this] { OnBackKeyEvent(); });
    ShowSoundButtons(soundOn, soundOff);
    // Rating opens the rate popup; without one in the scene, or where rating leads nowhere (a
    // desktop without a rating address), the button is left out and the others close the gap.
    if (engine::Node* n = rateGo.get())
        n->SetActive(ui && ui->ratePanel &&
                     com::tarvel::BridgePlatform::Current().Offers(com::tarvel::TarvelNative::TN_SHOWRATE));
    if (engine::Button* b = settingBtn_; b && rateGo && !rateGo->activeSelf())
        ButtonFlow::Arrange({{&b->node()}, {rateGo.get()}, {soundOn.get(), soundOff.get()}}, 3, 270, 0,
                            b->node().anchoredPosition.y);
}

void MenuPanel::OnHide() {
    BasePanel::OnHide();
    RemoveBackKey();
}

void MenuPanel::OnStart() {
    AudioSystem::PlayOneShotEffect("btn");
    if (ui && ui->gamePanel) NextPanel(&ui->gamePanel->node());
}

void MenuPanel::OnSetting() {
    AudioSystem::PlayOneShotEffect("btn");
    if (ui && ui->settingPanel) NextPanel(&ui->settingPanel->node());
}

void MenuPanel::OnRate() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    if (engine::Node* popup = ui ? ui->ratePanel.get() : nullptr) popup->SetActive(true);
}

void MenuPanel::OnSoundSwitch(bool isOpen) { SwitchSound(isOpen, soundOn, soundOff); }

void MenuPanel::OnBackKeyEvent() {
    TarvelAdsInstance* ads = ui ? ui->TAinstance.get() : nullptr;
    if (!alreadyShowNgs && ads && ads->adData.busyAd &&
        TarvelAds::invokeAds(TarvelAds::TA_IS_NGS_CACHE, "") == "true") {
        alreadyShowNgs = true;
        if (ads->ShowNGS(true)) return;
    }
    engine::Platform& platform = engine::rt().platform();
    ConfirmPopup* confirm = ui ? ui->confirmPopup.get() : nullptr;
    if (platform.kind == engine::PlatformKind::Other && confirm) {
        // Leaving the program is asked first; the back key again, or cancel, stays.
        AudioSystem::PlayOneShotEffect("btn");
        confirm->Ask(ConfirmPopup::Question::Quit, [] {
            Storage::SaveConfig();
            engine::rt().platform().Quit();
        });
        return;
    }
    Storage::SaveConfig();
    if (platform.kind == engine::PlatformKind::Android) {
        TarvelAds::invokeAds(TarvelAds::TA_LEAVE_GAME, "");
    } else if (platform.kind == engine::PlatformKind::Other) {
        // A desktop program leaves by closing its window (which saves on the way out).
        platform.Quit();
    }
}

void MenuPanel::OnAnimInAfter() {
    if (!firstIn) {
        firstIn = true;
        if (Storage::ReadConfig(Storage::TypeRefuseNotification, "false") == "false") RequestLocalNotice();
        return;
    }
    if (ui && ui->prePanel && ui->TAinstance && ui->TAinstance->adData.busyAd) ui->TAinstance->ShowNGS(false);
}

void MenuPanel::RequestLocalNotice() {
    if (engine::rt().platform().kind != engine::PlatformKind::IOS) {
        AddNotification();
        return;
    }
    if (TarvelNativeInstance* native = ui ? ui->TNinstance.get() : TarvelNativeInstance::Instance())
        permissionSub_ = native->mCallBack.Add(
            [this](int32_t type, const std::string& msg) { OnRequestLocalNotice(type, msg); });
    TarvelNative::invokeNative(TarvelNative::TN_REQUEST_LOCALNOTICE, "");
}

void MenuPanel::OnRequestLocalNotice(int32_t type, const std::string& msg) {
    // The callback list carries other message types too; they are ignored and the subscription
    // stays until the permission answer comes.
    if (type != TarvelNative::IG_GRANTEDNOTIFICATION) return;
    if (msg == "true") {
        AddNotification();
    } else {
        Storage::WriteConfig(Storage::TypeRefuseNotification, "true");
    }
    // One answer settles the request; a later grant message must not schedule the reminder again.
    permissionSub_.Reset();
}

void MenuPanel::AddNotification() {
    static const char* const keys[] = {"txtNotification0", "txtNotification1", "txtNotification2"};
    const char* key = keys[engine::rt().random().Range(0, 3)];
    const std::string text = texts ? texts->getLocalString(key, kDefaultNotice) : kDefaultNotice;
    TarvelNative::invokeNative(TarvelNative::TN_ADD_LOCALNOTICE, TarvelNative::LocalNoticeMessage(text));
    Storage::WriteConfig(Storage::TypeRefuseNotification, "false");
}
