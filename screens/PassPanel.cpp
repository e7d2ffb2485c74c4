#include "screens/PassPanel.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "persistence/GameUser.h"
#include "screens/ButtonFlow.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/SettingPanel.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/BridgePlatform.h"
#include "services/InitScript.h"
#include "services/Localization.h"
#include "services/NumberText.h"
#include "services/ads/TarvelAdsInstance.h"
#include "services/ads/TarvelNativeInstance.h"
#include "services/utils.h"

using com::tarvel::BridgePlatform;
using com::tarvel::TarvelNative;

int64_t PassPanel::FinalScore() const { return gameScreen ? gameScreen->targetScore() : 0; }

std::string PassPanel::Text(const std::string& key, const std::string& fallback) const {
    return texts ? texts->getLocalString(key, fallback) : fallback;
}

void PassPanel::OnCreate() {
    for (engine::Node* n : {labTitle.get(), node().Find("window/txtScore"), labNow.get()})
        if (n) aboveBest_.emplace_back(n, n->anchoredPosition.y);
    BindButton(goOnBtn_, [this] { OnGoOn(); });
    BindButton(shareBtn_, [this] { OnShare(); });
    BindButton(rankBtn_, [this] { OnRank(); });
    BindButton(moreGameBtn_, [this] { OnMoreGame(); });
    BindButton(closeBtn_, [this] { OnClose(); });
    BindButton(settingBtn_, [this] { OnSetting(); });
}

void PassPanel::OnBeforeFirstFrame() {
    // More games only where the platform would open something; then the round buttons close the
    // gap.
    if (BridgePlatform::Current().Offers(TarvelNative::TN_MOREGAME)) return;
    auto nodeOf = [](engine::Button* b) { return b ? &b->node() : nullptr; };
    if (engine::Node* more = nodeOf(moreGameBtn_)) more->SetActive(false);
    if (engine::Node* share = nodeOf(shareBtn_))
        ButtonFlow::Arrange({{share}, {nodeOf(rankBtn_)}, {nodeOf(moreGameBtn_)}}, 3, kRoundPitch, 0,
                            share->anchoredPosition.y);
}

void PassPanel::ShowBestLine(bool shown) {
    if (engine::Node* n = labBest.get()) n->SetActive(shown);
    for (auto& [ref, y] : aboveBest_)
        if (engine::Node* n = ref.get()) n->anchoredPosition.y = shown ? y : y - kBestLineRoom;
}

void PassPanel::ShowTitle(bool animate) {
    engine::Node* n = labTitle.get();
    if (!n) return;
    auto* anim = n->GetComponent<engine::Animator>();
    // Disabled before the node shows, so the praise does not replay; enabled after, so it does.
    if (anim && !animate) anim->SetEnabled(false);
    n->SetActive(true);
    if (anim && animate) anim->SetEnabled(true);
}

void PassPanel::OnShow() {
    BasePanel::OnShow();
    const int64_t score = FinalScore();
    if (ui && gameScreen && ui->prePanel == gameScreen && user) {
        const int64_t best = user->bestRecord;
        if (score > best) {
            const auto praise = static_cast<size_t>(engine::rt().random().Range(0, 3));  // 0 to 2
            SetLabelText(labTitle, Text(praises[praise], "AWESOME!"));
            user->bestRecord = score;
            ShowBestLine(false);
        } else {
            SetLabelText(labTitle, Text(praises[3], "AWESOME!"));
            SetLabelText(labBest,
                         NumberText::Labelled(Text("txtBest", "Best"), best, NumberText::CurrentLang()));
            ShowBestLine(true);
        }
        isEnd = true;  // the buttons wait for the count-up
        if (engine::Node* n = labTitle.get()) n->SetActive(false);
        // Stored before the count-up, so stopping the program now keeps the result.
        user->ClearLastGameData();
        GameUser::Save();
        const BoardState& played = gameScreen->board();
        BridgePlatform::Current().NoteFinishedGame({score, BoardState::NumberOfLevel(played.nowMaxLv),
                                                    played.moves, played.playTime,
                                                    engine::rt().platform().Today()});
        if (InitScript::isLoginGameCenter)
            TarvelNative::invokeNative(
                TarvelNative::TN_UPLOADSCORE,
                TarvelNative::UploadScoreMessage(TarvelNative::LeaderboardId(), user->bestRecord));
        TarvelAdsInstance::SendPassEvent(user->bestRecord);
        StartRoutine("GrowTime", GrowTime());
    } else if (ui && ui->settingPanel && ui->prePanel == ui->settingPanel) {
        // Back from the settings opened here: the same result, the praise without its animation.
        isEnd = false;
        ShowTitle(false);
        SetLabelText(labNow, GamePanel::FormatScore(score));
        AdOrRate();
    }
    if (top) top->SwitchThemeBtn(true);
    AddBackKey([this] { OnBackKeyEvent(); });
}

void PassPanel::OnHide() {
    BasePanel::OnHide();
    RemoveBackKey();
}

engine::Routine PassPanel::GrowTime() {
    AudioSystem::PlayOneShotEffect("levelcomplete");
    SetLabelText(labNow, "0");
    // Read once, so the count-up keeps one target across its waits.
    const int64_t cacheRecord = FinalScore();
    co_await engine::WaitSeconds(0.2f);
    AudioSystem::PlayOneShotEffect("sfx_score");
    // One value a frame, 0 to the full score.
    for (int32_t i = 0; i <= kGrowSteps; ++i) {
        // For a score of 1234, step 1 gives 20 (20.57 cut down), step 30 gives 617 and step 60
        // gives 1234. The product is taken in double, so a large score cannot overflow the integer
        // type.
        SetLabelText(labNow, GamePanel::FormatScore(
                                 static_cast<int64_t>(static_cast<double>(cacheRecord) * i / kGrowSteps)));
        co_await engine::WaitEndOfFrame();
    }
    // Writes the exact integer, since a double may round a very large score.
    SetLabelText(labNow, GamePanel::FormatScore(cacheRecord));
    ShowTitle(true);
    co_await engine::WaitSeconds(0.1f);
    // Buttons are freed only after the praise has had its moment, and before an ad or the rating
    // popup is raised.
    isEnd = false;
    AdOrRate();
}

void PassPanel::AdOrRate() {
    if (engine::rt().prefs().HasKey("rated")) {
        if (adBridge) adBridge->ShowNGS(false);
        return;
    }
    // Only where rating leads somewhere; on a desktop once a run at most (a phone asks after every
    // game until the player has rated).
    bool& asked = rateAsked_;
    if (!BridgePlatform::Current().Offers(TarvelNative::TN_SHOWRATE)) return;
    if (asked && engine::rt().platform().desktop) return;
    if (engine::Node* popup = ui ? ui->ratePanel.get() : nullptr) {
        asked = true;
        popup->SetActive(true);
    }
}

void PassPanel::OnBackKeyEvent() {
    engine::Node* popup = ui ? ui->ratePanel.get() : nullptr;
    // While the rating popup is open the key is left to it.
    if (!popup || !popup->activeInHierarchy()) OnClose();
}

void PassPanel::OnClose() {
    if (isEnd || !menu) return;
    AudioSystem::PlayOneShotEffect("btn");
    NextPanel(&menu->node());
}

void PassPanel::OnGoOn() {
    if (isEnd || !gameScreen) return;
    AudioSystem::PlayOneShotEffect("btn");
    NextPanel(&gameScreen->node());
}

void PassPanel::OnSetting() {
    if (isEnd || !ui || !ui->settingPanel) return;
    AudioSystem::PlayOneShotEffect("btn");
    NextPanel(&ui->settingPanel->node());
}

void PassPanel::OnShare() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    const std::string link = TarvelNative::invokeNative(TarvelNative::TN_GETSHARELINK, "");
    TarvelNative::invokeNative(
        TarvelNative::TN_SHOWSHARE,
        TarvelNative::ShareMessage(Text("txtShareContent", ""), link, utils::GetWritablePath("")));
}

void PassPanel::OnRank() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    const int32_t scope = adBridge ? adBridge->adData.rankScope : 0;
    const int64_t score = FinalScore();
    TarvelNative::ShowLeaderboard(user ? std::max(user->bestRecord, score) : score, scope);
}

void PassPanel::OnMoreGame() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    TarvelNative::invokeNative(TarvelNative::TN_MOREGAME, "");
}
