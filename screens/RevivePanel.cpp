#include "screens/RevivePanel.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/SettingPanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/Base.h"
#include "services/ads/AdSdks.h"

void RevivePanel::Load(const nlohmann::json& data) {
    if (data.contains("spVideoStatus"))
        spVideoStatus = data.at("spVideoStatus").get<std::vector<std::string>>();
}

void RevivePanel::OnCreate() {
    BindButton(videoBtn_, [this] { OnRevive(); });
    BindButton(closeBtn_, [this] { OnClose(true); });
}

void RevivePanel::OnShow() {
    BasePanel::OnShow();
    // Where no video plays (a desktop), the offer does not speak of one.
    if (!ads::AdSdks::network().PlaysVideos()) {
        const Localization* table = texts;
        auto say = [table](engine::Node* n, const char* key, const char* english) {
            if (auto* l = n ? n->GetComponent<engine::Label>() : nullptr)
                l->text = table ? table->getLocalString(key, english) : english;
        };
        say(node().Find("window/txtReviveContent"), "txtReviveFree", "Rearrange the tiles and play on!");
        say(node().Find("window/videoBtn/txtWatchVideo"), "txtPlayOn", "Play on");
    }
    ++offer_;
    timCount = kCountdown;
    SetLabelText(labCount, GamePanel::FormatScore(std::lround(timCount)));
    if (engine::Node* n = imgVideo.get())
        if (auto* pic = n->GetComponent<engine::Picture>(); pic && !spVideoStatus.empty())
            pic->sprite = spVideoStatus.front();
    AddBackKey([this] { OnBackKeyEvent(); });
}

void RevivePanel::OnHide() {
    BasePanel::OnHide();
    RemoveBackKey();
}

void RevivePanel::OnFrame() {
    timCount -= engine::rt().clock().deltaTime();
    if (timCount < 0) {
        // Cleared here so that the label never shows a negative number while the screen closes.
        SetLabelText(labCount, "");
        OnClose(false);
        return;
    }
    // Rounded: 10, 9, ... 1, and 0 for the last half second.
    SetLabelText(labCount, GamePanel::FormatScore(std::lround(timCount)));
}

void RevivePanel::OnClose(bool isHand) {
    if (isEnd) return;
    if (isHand) AudioSystem::PlayOneShotEffect("btn");
    NextFunction([this] {
        node().SetActive(false);
        if (ui && ui->gamePanel) ui->gamePanel->ToPassPanel();
    });
}

void RevivePanel::OnRevive() {
    if (isEnd || !videos) return;
    // The ad controller keeps its callbacks after the video; they only act on the offer that
    // asked, while it is still open (the countdown may have closed it meanwhile).
    const int offer = offer_;
    const engine::NodeRef self = &node();
    auto live = [this, self, offer] { return self.get() && IsShown() && offer_ == offer; };
    videos->ShowRewarded(
        [this, live] {
            if (!live()) return;
            NextFunction([this] {
                node().SetActive(false);
                if (ui && ui->gamePanel) ui->gamePanel->GameRevive();
            });
        },
        [this, live] {
            if (live()) OnClose(false);
        });
}

engine::JsonShape RevivePanel::DataShape() const {
    return engine::JsonShape::Object({{"spVideoStatus", engine::JsonShape::ArrayOf(engine::JsonShape::String())}});
}
