#include "screens/GamePanel.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "board/Game.h"
#include "board/Res.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/FocusScope.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "persistence/Storage.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RevivePanel.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/Base.h"
#include "services/Localization.h"
#include "services/NumberText.h"
#include "services/ads/AdsInitScript.h"
#include "services/ads/TarvelAdsInstance.h"
#include "services/utils.h"

void GamePanel::Load(const nlohmann::json& data) {
    BasePanel::Load(data);
    undoEnable = data.value("undoEnable", undoEnable);
    undoDisable = data.value("undoDisable", undoDisable);
    if (data.contains("deactiveColor")) {
        const auto& c = data.at("deactiveColor");
        deactiveColor = {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(),
                         c.at(3).get<float>()};
    }
}

void GamePanel::OnCreate() {
    BasePanel::OnCreate();
    if (engine::Node* n = cancelGo.get()) cancelHome_ = n->anchoredPosition;
    if (engine::Node* n = labCostTim.get()) costTimLabel_ = n->GetComponent<engine::Label>();
    if (engine::Node* n = labTipCount.get()) tipCountLabel_ = n->GetComponent<engine::Label>();
    if (engine::Node* n = undoImg.get()) undoPicture_ = n->GetComponent<engine::Picture>();
    BindButton(pauseBtn, [this] { OnPause(); });
    BindButton(tipsBtn, [this] { OnTips(); });
    BindButton(lightGo, [this] { OnLight(); });
    BindButton(removeGo, [this] { OnRemove(); });
    BindButton(undoGo, [this] { OnUndo(); });
    BindButton(cancelGo, [this] { OnCancel(); });
    ConnectBoard();
    ConnectBridge();
    if (saves) {
        savesSub_ = saves->onChanged.Add([this](bool failing) { ShowSaveFailed(failing); });
        ShowSaveFailed(saves->failing());
    }
}

void GamePanel::ShowSaveFailed(bool failing) {
    engine::Node* n = txtSaveFailed.get();
    if (!n || n->activeSelf() == failing) return;
    // Hidden until now, so not translated with the screen.
    if (failing) TranslateLabels(*n, true);
    n->SetActive(failing);
}

BoardState& GamePanel::board() const { return game ? game->state : detached_; }

void GamePanel::SaveGame(const std::vector<RewardScriptableObject::Change>& changes) {
    // Only a game on screen is kept; the tip counts are stored all the same.
    if (user) user->SaveLastGameData(game && node().activeInHierarchy() ? &game->state : nullptr, changes);
}

void GamePanel::ConnectBoard() {
    if (!game || game->node().id() == board_) return;
    board_ = game->node().id();
    finishSub_ = game->onGameFinished.Add([this] { GameFinish(); });
    guideSub_ = game->onGuideHand.Add([this](bool show, engine::Vec2 pos) { UpdateGuideHand(show, pos); });
    topLevelSub_ = game->onNewTopLevel.Add([this](int level) {
        const TarvelAdsInstance* bridge = adBridge;
        if (level >= (bridge ? bridge->adData.gameAdLevel : 99999)) DelayNgs(0.36f);
    });
    touchSub_ = game->onTouchStarted.Add([this] { emptyTouchTime = 0; });
    // Every settled move is kept at once, so a crash or a kill loses nothing of the game.
    settledSub_ = game->onMoveSettled.Add([this] { SaveGame(); });
    // A merge ends the light tip on the board: its button comes back.
    tipClearedSub_ = game->onTipStatusCleared.Add([this] { UpdateTipStatus1(); });
    removedSub_ = game->onRemoveFinished.Add([this] { FinishRemove(); });
}

void GamePanel::ConnectBridge() {
    Base* base = videos;
    if (!base || base->node().id() == bridge_) return;
    bridge_ = base->node().id();
    badgesSub_ = base->onTipBadges.Add([this](const Base::TipBadges& b) { ShowTipBadges(b); });
    noVideoSub_ = base->onNoVideo.Add([this] {
        if (engine::Node* popup = noAdsPopup.get()) popup->SetActive(true);
    });
    // A screen made after the controller shows what it said before.
    if (const Base::TipBadges* last = base->tipBadges()) ShowTipBadges(*last);
}

void GamePanel::ShowTipBadges(const Base::TipBadges& badges) {
    const engine::Part<engine::Node>* videoBadges[3] = {&removeVideo, &lightVideo, &undoVideo};
    const engine::Part<engine::Node>* counts[3] = {&removeCount, &lightCount, &undoCount};
    for (size_t i = 0; i < 3; ++i) {
        // A used-up tip offers a video in place of its count, while one can be watched.
        const bool offerVideo = badges.counts[i] <= 0 && badges.videoReady;
        if (engine::Node* video = *videoBadges[i]) {
            // Without badge pictures configured the scene's own stay.
            if (auto* pic = video->GetComponent<engine::Picture>(); pic && !badges.sprite.empty())
                pic->sprite = badges.sprite;
            video->SetActive(offerVideo);
        }
        engine::Node* count = *counts[i];
        if (!count) continue;
        count->SetActive(!offerVideo);
        if (auto* l = count->GetComponent<engine::Label>()) {
            l->text = std::to_string(badges.counts[i]);
            l->color = engine::Color{0, 0, 0, 1};
        }
    }
}

void GamePanel::SetLabel(const engine::NodeRef& ref, const std::string& text) {
    if (engine::Node* n = ref.get())
        if (auto* l = n->GetComponent<engine::Label>()) l->text = text;
}

void GamePanel::OnShow() {
    if (engine::Node* n = txtGuide.get()) n->SetActive(true);
    if (engine::Node* n = cancelGo.get()) n->SetActive(false);
    BasePanel::OnShow();
    if (engine::Node* n = gameGo.get()) n->SetActive(true);
    ConnectBoard();
    ConnectBridge();
    UpdateLevel();
    // Bars flush above and below the board, whose height the board has just set.
    if (game) {
        float h = game->node().Size().y;
        if (engine::Node* t = topRect.get()) t->anchoredPosition.y = h / 2 + t->Size().y / 2;
        if (engine::Node* b = bottomRect.get()) b->anchoredPosition.y = -h / 2 - b->Size().y / 2;
    }
    // The theme and video buttons beside the tip buttons, at the bottom bar's height.
    if (top) {
        engine::Node* b = bottomRect.get();
        const float canvasH = ui ? ui->ScreenSize().y : engine::rt().canvasSize().y;
        if (b) top->UpdateThemeBtn(b->anchoredPosition.y + canvasH / 2 - 20);
        top->SwitchThemeBtn(true);
    }
    UpdateTipStatus1();
    LocalizePopup();
    AddBackKey([this] { OnBackKeyEvent(); });
}

void GamePanel::LocalizePopup() {
    // Hidden until needed: translated now with the screen.
    if (engine::Node* popup = noAdsPopup.get()) TranslateLabels(*popup, true);
}

void GamePanel::OnHide() {
    BasePanel::OnHide();
    if (engine::Node* n = gameGo.get()) n->SetActive(false);
    if (top) top->UpdateThemeBtn(TopPanel::kMenuButtonY);
    RemoveBackKey();
}

void GamePanel::OnPause() {
    if (isEnd) return;
    isEnd = true;
    AudioSystem::PlayOneShotEffect("btn");
    SaveGame();
    // Into the store's file, as at every pause.
    Storage::SaveConfig();
    if (ui && ui->pausePanel) ui->pausePanel->node().SetActive(true);
    if (game) game->Pause();
}

void GamePanel::OnResume() {
    isEnd = false;
    if (top) top->SwitchThemeBtn(true);
    if (game) game->Resume();
}

void GamePanel::OnRestart() {
    isEnd = false;
    if (user) {
        user->ClearLastGameData();
        GameUser::Save();
    }
    UpdateLevel();
}

void GamePanel::OnClose() {
    isEnd = true;
    node().SetActive(false);
}

void GamePanel::OnTips() {
    if (isEnd || (game && game->isGuide)) return;
    if (user && utils::CurrentSeconds() < user->lastTipTimeCount) return;
    // A watched video pays what the top bar's video pays (2 or 3 tips of a random kind, with the
    // reward popup); the tip buttons then show the new count.
    if (rewardAds)
        rewardAds->ShowRewardByType([self = engine::ComponentRef<GamePanel>(this)] {
            GamePanel* panel = self;
            if (!panel) return;
            if (TopPanel* bar = panel->top) bar->GiveRandomReward();
            panel->UpdateTipStatus1();
        });
}

void GamePanel::ShowUndoPicture() {
    engine::Picture* picture = undoPicture_;
    if (!picture) return;
    const bool enabled = game && game->state.undoDotList;
    const std::string& sprite = enabled ? undoEnable : undoDisable;
    if (picture->sprite != sprite) picture->sprite = sprite;
    // Greyed as well: the two pictures may be one sprite.
    const engine::Color color = enabled ? engine::Color{1, 1, 1, 1} : deactiveColor;
    if (picture->color != color) picture->color = color;
}

void GamePanel::ShowPlayTime() {
    const long long second = WholeSeconds(costTim());
    if (second == shownSecond_) return;
    shownSecond_ = second;
    if (engine::Label* l = costTimLabel_) l->text = PlayTimeText(costTim());
}

void GamePanel::ShowTipButtonsOffered() {
    const bool offered = !(game && game->isGuide);
    for (engine::NodeRef* ref : {&lightGo, &removeGo, &undoGo, &tipsBtn}) {
        engine::Node* n = ref->get();
        if (!n) continue;
        n->alpha = offered ? 1.0f : kNotOfferedAlpha;
        if (auto* b = n->GetComponent<engine::Button>()) b->interactable = offered;
    }
}

void GamePanel::ShowCancelLabel(bool hidesLight) {
    engine::Node* n = cancelGo.get();
    if (!n) return;
    if (engine::Node* l = n->Find("txtCancel")) l->SetActive(!hidesLight);
    if (engine::Node* l = n->Find("txtLightOff")) l->SetActive(hidesLight);
}

void GamePanel::ShowRemoveTipLine(bool shown) {
    engine::Node* line = removeTipLine.get();
    if (!line || line->activeSelf() == shown) return;
    line->SetActive(shown);
    const engine::Node* guide = txtGuide.get();
    if (engine::Node* n = labNow.get()) n->SetActive(!shown && !(guide && guide->activeSelf()));
}

void GamePanel::UpdateTipStatus1() {
    const bool lightOn = game && game->state.tipStatus == TIPSTATUS::LIGHT;
    ShowRemoveTipLine(false);
    ShowTipButtonsOffered();
    if (engine::Node* n = tipImg.get()) n->SetActive(false);
    if (engine::Node* n = lightGo.get()) n->SetActive(!lightOn);
    for (engine::NodeRef* ref : {&removeGo, &undoGo})
        if (engine::Node* n = ref->get()) n->SetActive(true);
    if (engine::Node* n = cancelGo.get()) {
        // While the tiles are lit, cancel takes the light button's place.
        engine::Node* light = lightGo.get();
        n->anchoredPosition = lightOn && light ? light->anchoredPosition : cancelHome_;
        n->SetActive(lightOn);
        // The light tip was paid when it came on: its button only hides the lit tiles again.
        ShowCancelLabel(lightOn);
    }
    ShowUndoPicture();
    if (videos) videos->UpdateCount();
}

void GamePanel::UpdateTipStatus2() {
    for (engine::NodeRef* ref : {&tipImg, &lightGo, &removeGo, &undoGo})
        if (engine::Node* n = ref->get()) n->SetActive(false);
    ShowRemoveTipLine(true);
    if (engine::Node* n = cancelGo.get()) {
        n->anchoredPosition = cancelHome_;
        n->SetActive(true);
    }
    ShowCancelLabel(false);
    if (videos) videos->UpdateCount();
}

bool GamePanel::TipsOffered() const {
    return !isEnd && game && !game->isGuide && game->state.status == PLAYSTATUS::RUN;
}

void GamePanel::OnLight() {
    if (!TipsOffered() || !tips || game->state.tipStatus != TIPSTATUS::NONE) return;
    const int32_t count = tips->tipLightCount();
    if (count <= 0) {
        RequestTipVideo(RewardScriptableObject::LightKey);
        return;
    }
    AudioSystem::PlayOneShotEffect("btn");
    if (!game->TipLight()) return;
    SaveGame({{RewardScriptableObject::LightKey, count - 1}});
    UpdateTipStatus1();
}

void GamePanel::OnRemove() {
    if (!TipsOffered() || !tips || game->state.tipStatus == TIPSTATUS::REMOVE) return;
    if (tips->tipRemoveCount() <= 0) {
        RequestTipVideo(RewardScriptableObject::RemoveKey);
        return;
    }
    AudioSystem::PlayOneShotEffect("btn");
    // Paid by the board when a tile is removed.
    if (!game->TipRemove()) return;
    UpdateTipStatus2();
}

void GamePanel::OnUndo() {
    if (isEnd || !tips || !game || !game->state.undoDotList) return;
    if (tips->tipUndoCount() <= 0) {
        RequestTipVideo(RewardScriptableObject::UndoKey);
        return;
    }
    AudioSystem::PlayOneShotEffect("btn");
    game->TipUndo();  // pays the tip and takes the points back out
    ShowUndoPicture();
    if (videos) videos->UpdateCount();
}

void GamePanel::OnCancel() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("btn");
    if (game) game->ClearTipStatus();
    UpdateTipStatus1();
    if (videos) videos->UpdateCount();
}

void GamePanel::RequestTipVideo(const char* key) {
    AdsInitScript* ads = rewardAds;
    if (!ads) return;
    AudioSystem::PlayOneShotEffect("btn");
    // The tip is paid even if this screen is gone by the time the video ends.
    ads->ShowRewardByType([self = engine::ComponentRef<GamePanel>(this),
                           inventory = engine::ComponentRef<RewardScriptableObject>(tips), key] {
        if (RewardScriptableObject* counts = inventory) counts->SetCount(key, counts->Count(key) + 1);
        GamePanel* panel = self;
        if (!panel) return;
        if (panel->game && panel->game->state.tipStatus == TIPSTATUS::REMOVE) {
            if (panel->videos) panel->videos->UpdateCount();
        } else {
            panel->UpdateTipStatus1();
        }
    });
}

void GamePanel::UpdateLevel() {
    if (engine::Node* n = guideHand.get()) n->SetActive(false);
    if (engine::Node* n = txtGuide.get()) n->SetActive(false);
    if (engine::Node* n = removeTipLine.get()) n->SetActive(false);
    if (engine::Node* n = labNow.get()) n->SetActive(true);
    if (engine::Node* n = costTimeGo.get()) n->SetActive(true);
    BoardState& model = board();
    nowScore = model.score = user ? user->lastRecord : 0;
    SetLabel(labNow, FormatScore(model.score));
    model.playTime = user ? user->lastTime : 0;
    model.moves = user ? user->lastMoves : 0;
    shownSecond_ = -1;
    ShowPlayTime();
    if (game) {
        if (ui) game->screenSize = ui->ScreenSize();
        // New tiles may reach as many levels more as the online configuration says.
        const TarvelAdsInstance* bridge = adBridge;
        game->GameInit(bridge ? bridge->adData.gameExtraLevel : 0);
    }
    ShowTipButtonsOffered();  // a guided game or not
}

void GamePanel::AddScore(int64_t addNum) { board().score = utils::AddSaturated(board().score, addNum); }

void GamePanel::OnTipKeys() {
    const engine::Input& in = engine::rt().input();
    using engine::Key;
    int tip =
        in.KeyDownThisFrame(Key::Digit1) || in.KeyDownThisFrame(Key::PadLeftShoulder)    ? 0
        : in.KeyDownThisFrame(Key::Digit2) || in.KeyDownThisFrame(Key::PadRightShoulder) ? 1
        : in.KeyDownThisFrame(Key::Digit3) || in.KeyDownThisFrame(Key::PadY) || in.KeyDownThisFrame(Key::Undo)
            ? 2
            : -1;
    if (tip < 0) return;
    auto* focus = tree().FindObjectOfType<engine::FocusManager>();
    engine::FocusScope* scope = focus ? focus->TopScope() : nullptr;
    if (scope && !node().IsDescendantOf(&scope->node()) && &scope->node() != &node()) return;
    engine::NodeRef* order[] = {&lightGo, &removeGo, &undoGo};
    auto pressable = [](engine::Node* n) -> engine::Button* {
        auto* b = n && n->activeInHierarchy() ? n->GetComponent<engine::Button>() : nullptr;
        return b && b->interactable && b->IsShown() ? b : nullptr;
    };
    engine::Button* b = pressable(order[tip]->get());
    // The tip is on: its key turns it off.
    const TIPSTATUS on = game ? game->state.tipStatus : TIPSTATUS::NONE;
    if (!b && ((tip == 0 && on == TIPSTATUS::LIGHT) || (tip == 1 && on == TIPSTATUS::REMOVE)))
        b = pressable(cancelGo.get());
    // The button's own click: every rule of the tip buttons holds.
    if (b) b->Click();
}

void GamePanel::OnFrame() {
    OnTipKeys();
    float dt = engine::rt().clock().deltaTime();
    // A video that became ready (or went) shows on the badges at once, not at the next poll:
    // after a revive the used-up tips would go on showing 0 instead of their video offer.
    if (videos && videos->tipBadges()) {
        const bool ready = videos->IsRewardReady();
        if (ready != videoReadyShown_) {
            videoReadyShown_ = ready;
            if (ready != videos->tipBadges()->videoReady) videos->UpdateCount();
        }
    }
    if (game && game->state.status == PLAYSTATUS::RUN) {
        ShowPlayTime();
        // Poll for a rewarded video until one has been seen.
        videoCheckTime += dt;
        if (videoCheckTime >= 5 && !isVideoCache) {
            videoCheckTime = 0;
            if (videos && videos->IsRewardReady()) {
                isVideoCache = true;
                if (engine::Node* n = tipImg.get())
                    if (auto* p = n->GetComponent<engine::Picture>()) p->color = pinkActiveColor;
            }
        }
        const int64_t now = utils::CurrentSeconds();
        const int64_t lock = user ? user->lastTipTimeCount : 0;
        if (lock == 0 || lock < now) {
            if (isVideoCache) emptyTouchTime += dt;
            if (engine::Label* l = tipCountLabel_; l && !l->text.empty()) l->text.clear();
            if (engine::Node* n = tipStatus0.get()) n->SetActive(emptyTouchTime < 15);
            if (engine::Node* n = tipStatus1.get()) n->SetActive(emptyTouchTime >= 15);
        } else {
            if (engine::Label* l = tipCountLabel_) l->text = PlayTimeText(static_cast<double>(lock - now));
            if (engine::Node* n = tipStatus0.get()) n->SetActive(false);
            if (engine::Node* n = tipStatus1.get()) n->SetActive(false);
        }
        ShowUndoPicture();
    }
    // The shown score closes a fifth of the gap each frame and lands once the step is 1 or less.
    const int64_t targetScore = board().score;
    if (nowScore != targetScore) {
        // The gap's size taken unsigned: between the ends of the range it does not fit int64_t.
        const bool up = targetScore > nowScore;
        const uint64_t gap = up ? static_cast<uint64_t>(targetScore) - static_cast<uint64_t>(nowScore)
                                : static_cast<uint64_t>(nowScore) - static_cast<uint64_t>(targetScore);
        const int64_t fifth = static_cast<int64_t>(static_cast<double>(gap) * 0.2);
        int64_t step = up ? fifth : -fifth;
        if (step > 1 || step < -1) {
            nowScore += step;
        } else {
            nowScore = targetScore;
        }
        SetLabel(labNow, FormatScore(nowScore));
    }
}

void GamePanel::OnApplicationPause(bool paused) {
    // Only called while the screen is shown; a stopped board is already saved or finished.
    if (paused && game && game->state.status != PLAYSTATUS::STOP) SaveGame();
}

void GamePanel::DelayNgs(float delayTim) {
    // Two new top levels within the delay lead to a single request, counted from the later one.
    CancelInvoke("InvokeAds");
    Invoke("InvokeAds", delayTim, [this] { InvokeAds(); });
}

void GamePanel::InvokeAds() {
    if (adBridge) adBridge->ShowNGS(false);
}

void GamePanel::UpdateGuideHand(bool isShow, engine::Vec2 newPos) {
    if (engine::Node* n = guideHand.get()) {
        n->SetActive(isShow);
        n->anchoredPosition = newPos;
    }
    if (engine::Node* n = txtGuide.get()) n->SetActive(isShow);
    if (engine::Node* n = labNow.get()) n->SetActive(!isShow);
    // The guided game over: its tips come alive.
    ShowTipButtonsOffered();
}

void GamePanel::GameFinish() {
    // Set before the routine starts, so pause, tips and undo are refused during its waits of 0.6
    // seconds in all.
    isEnd = true;
    StartRoutine("GoToPassPanel", GoToPassPanel());
}

engine::Routine GamePanel::GoToPassPanel() {
    co_await engine::WaitSeconds(0.1f);
    CaptureSharePicture();
    co_await engine::WaitSeconds(0.5f);
    // One revive per game: the flag comes back only when the finished game is cleared.
    if (user && user->isNewGame && videos && videos->IsRewardReady() && ui && ui->revivePanel) {
        user->isNewGame = false;
        GameUser::Save();
        ui->revivePanel->node().SetActive(true);  // over this screen, which stays locked
    } else {
        ToPassPanel();
    }
}

std::string GamePanel::SharePicturePath() { return utils::GetWritablePath("") + "/" + Res::SNAPSHOT_FILE; }

void GamePanel::CaptureSharePicture() {
    namespace fs = std::filesystem;
    engine::Platform& platform = engine::rt().platform();
    const std::string path = SharePicturePath();
    std::error_code ec;
    // A picture left from an earlier game must never be shared for this one.
    fs::remove(path, ec);
    // Elsewhere the full path is passed, and its folder is created first. Errors of the file calls
    // go into ec and are not thrown, so a missing old picture is no problem.
    if (platform.kind == engine::PlatformKind::IOS || platform.kind == engine::PlatformKind::Android) {
        // Phones write a bare file name into the writable folder themselves.
        platform.CaptureScreenshot(Res::SNAPSHOT_FILE);
        return;
    }
    fs::create_directories(utils::GetWritablePath(""), ec);
    platform.CaptureScreenshot(path);
}

void GamePanel::ToPassPanel() {
    if (rewardAds) rewardAds->gameStatus(GameState::GameOver);
    isEnd = false;  // so that the switch is accepted
    if (ui && ui->passPanel) NextPanel(&ui->passPanel->node());
}

void GamePanel::GameRevive() {
    isEnd = false;
    if (game) game->Revive();
}

std::string GamePanel::FormatScore(int64_t score) {
    return NumberText::Grouped(score, NumberText::CurrentLang());
}

long long GamePanel::WholeSeconds(double seconds) {
    // A time that is not a number or out of range counts as 0.
    return seconds >= 0 && seconds < 9e15 ? static_cast<long long>(seconds) : 0;
}

std::string GamePanel::PlayTimeText(double seconds) {
    const long long s = WholeSeconds(seconds);
    char buf[48];
    // Minutes are not turned into hours: 3725 seconds give 62:05. WholeSeconds limits the value to
    // below 9e15, so the text fits the buffer easily.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
    return buf;
}

engine::JsonShape GamePanel::DataShape() const {
    using S = engine::JsonShape;
    return S::Object(
        {{"undoEnable", S::String()}, {"undoDisable", S::String()}, {"deactiveColor", S::Numbers(4, 4)}});
}
