#include "screens/SettingPanel.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "persistence/GameUser.h"
#include "persistence/Storage.h"
#include "screens/ButtonFlow.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/BridgePlatform.h"
#include "services/InitScript.h"
#include "services/ads/TarvelAdsInstance.h"
#include "services/ads/TarvelNative.h"

using com::tarvel::BridgePlatform;
using com::tarvel::TarvelNative;

void SettingPanel::OnCreate() {
    BindButton(soundOn, [this] { OnSoundSwitch(false); });
    BindButton(soundOff, [this] { OnSoundSwitch(true); });
    BindButton(notfiOnGo, [this] { OnNotificationSwitch(false); });
    BindButton(notfiOffGo, [this] { OnNotificationSwitch(true); });
    BindButton(rateGo, [this] { OnRate(); });
    BindButton(likeBtn_, [this] { OnFbLike(); });
    BindButton(followBtn_, [this] { OnTwitter(); });
    BindButton(moreGameBtn_, [this] { OnMoreGame(); });
    BindButton(rankBtn_, [this] { OnRank(); });
    BindButton(closeBtn_, [this] { OnClose(); });
    BindButton(comfortBtn_, [this] { OnComfort(); });
    OnClipEnd("OnAnimInAfter", [this] { OnAnimInAfter(); });
}

void SettingPanel::OnBeforeFirstFrame() {
    ShowSoundButtons(soundOn, soundOff);
    const bool android = engine::rt().platform().kind == engine::PlatformKind::Android;
    const bool reminderOn = Storage::ReadConfig(Storage::TypeRefuseNotification, "false") == "false";
    // A button whose command the platform would not act on is left out (a desktop without that
    // address), and the others close the gap; where every one is offered (a phone) the scene's
    // layout stays.
    const BridgePlatform& platform = BridgePlatform::Current();
    bool leftOut = false;
    for (int32_t command : {TarvelNative::TN_SHOWRATE, TarvelNative::TN_FBLIKE,
                            TarvelNative::TN_TWITTERFOLLOW, TarvelNative::TN_MOREGAME})
        leftOut = leftOut || !platform.Offers(command);
    if (engine::Node* n = rateGo.get()) n->SetActive(!android && platform.Offers(TarvelNative::TN_SHOWRATE));
    if (engine::Node* n = notfiOnGo.get()) n->SetActive(android && reminderOn);
    if (engine::Node* n = notfiOffGo.get()) n->SetActive(android && !reminderOn);
    const std::pair<engine::Button*, int32_t> links[] = {{likeBtn_, TarvelNative::TN_FBLIKE},
                                                         {followBtn_, TarvelNative::TN_TWITTERFOLLOW},
                                                         {moreGameBtn_, TarvelNative::TN_MOREGAME}};
    for (const auto& [button, command] : links)
        if (button) button->node().SetActive(platform.Offers(command));
    if (!leftOut) return;
    auto nodeOf = [](engine::Button* b) { return b ? &b->node() : nullptr; };
    const std::vector<ButtonFlow::Slot> slots = {{soundOn.get(), soundOff.get()},
                                                 {notfiOnGo.get(), notfiOffGo.get(), rateGo.get()},
                                                 {nodeOf(likeBtn_)},
                                                 {nodeOf(followBtn_)},
                                                 {nodeOf(moreGameBtn_)},
                                                 {nodeOf(rankBtn_)},
                                                 {nodeOf(comfortBtn_)}};
    // Four left make two rows of two rather than three and one.
    const auto shown = std::count_if(slots.begin(), slots.end(), ButtonFlow::Shown);
    ButtonFlow::Arrange(slots, shown == 4 ? 2 : kButtonsPerRow, kColumnPitch, kRowPitch, kButtonsMiddleY);
}

void SettingPanel::OnShow() {
    BasePanel::OnShow();
    if (top) top->SwitchThemeBtn(true);
    ShowSoundButtons(soundOn, soundOff);
    AddBackKey([this] { OnBackKeyEvent(); });
}

void SettingPanel::OnHide() {
    BasePanel::OnHide();
    RemoveBackKey();
}

void SettingPanel::OnClose() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    if (BasePanel* back = ui ? ui->prePanel.get() : nullptr) NextPanel(&back->node());
}

void SettingPanel::OnAnimInAfter() {
    if (ui && ui->TAinstance && ui->TAinstance->adData.busyAd) ui->TAinstance->ShowNGS(false);
}

void SettingPanel::OnSoundSwitch(bool isOpen) { SwitchSound(isOpen, soundOn, soundOff); }

void SettingPanel::OnNotificationSwitch(bool isOpen) {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    if (engine::Node* n = notfiOnGo.get()) n->SetActive(isOpen);
    if (engine::Node* n = notfiOffGo.get()) n->SetActive(!isOpen);
    if (isOpen) {
        if (menu) menu->RequestLocalNotice();
    } else {
        TarvelNative::invokeNative(TarvelNative::TN_REMOVE_LOCALNOTICE, TarvelNative::NoticeKey);
        Storage::WriteConfig(Storage::TypeRefuseNotification, "true");
    }
}

void SettingPanel::OnComfort() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    if (engine::Node* page = ui ? ui->comfortPage.get() : nullptr) page->SetActive(true);
}

// Keeps the lock check and the click sound in one place, so the callers below differ in the
// command alone.
void SettingPanel::Command(int type) {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    TarvelNative::invokeNative(type, "");
}

void SettingPanel::OnRate() { Command(TarvelNative::TN_SHOWRATE); }
void SettingPanel::OnFbLike() { Command(TarvelNative::TN_FBLIKE); }
void SettingPanel::OnTwitter() { Command(TarvelNative::TN_TWITTERFOLLOW); }
void SettingPanel::OnMoreGame() { Command(TarvelNative::TN_MOREGAME); }

void SettingPanel::OnRank() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    const int64_t current = ui && ui->gamePanel ? ui->gamePanel->targetScore() : 0;
    const int32_t scope = ui && ui->TAinstance ? ui->TAinstance->adData.rankScope : 0;
    const int64_t best = user ? user->bestRecord : 0;
    TarvelNative::ShowLeaderboard(std::max(best, current), scope);
}
