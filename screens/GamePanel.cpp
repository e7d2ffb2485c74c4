#include "screens/GamePanel.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "board/Game.h"
#include "board/Res.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "persistence/GameUser.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RevivePanel.h"
#include "screens/UIManager.h"
#include "services/AdsInitScript.h"
#include "services/AudioSystem.h"
#include "services/Base.h"
#include "services/TarvelAdsInstance.h"
#include "services/utils.h"

void GamePanel::Load(const nlohmann::json& data) {
    BasePanel::Load(data);
    guideHandPath_ = data.value("guideHand", guideHandPath_);
    topRectPath_ = data.value("topRect", topRectPath_);
    bottomRectPath_ = data.value("bottomRect", bottomRectPath_);
    gameGoPath_ = data.value("gameGo", gameGoPath_);
    costTimeGoPath_ = data.value("costTimeGo", costTimeGoPath_);
    labNowPath_ = data.value("labNow", labNowPath_);
    labCostTimPath_ = data.value("labCostTim", labCostTimPath_);
    txtGuidePath_ = data.value("txtGuide", txtGuidePath_);
    pauseBtnPath_ = data.value("pauseBtn", pauseBtnPath_);
    tipBtnPath_ = data.value("tipsBtn", tipBtnPath_);
    tipImgPath_ = data.value("tipImg", tipImgPath_);
    tipStatus0Path_ = data.value("tipStatus0", tipStatus0Path_);
    tipStatus1Path_ = data.value("tipStatus1", tipStatus1Path_);
    labTipCountPath_ = data.value("labTipCount", labTipCountPath_);
    lightGoPath_ = data.value("lightGo", lightGoPath_);
    removeGoPath_ = data.value("removeGo", removeGoPath_);
    undoGoPath_ = data.value("undoGo", undoGoPath_);
    cancelGoPath_ = data.value("cancelGo", cancelGoPath_);
    undoImgPath_ = data.value("undoImg", undoImgPath_);
    undoEnable = data.value("undoEnable", undoEnable);
    undoDisable = data.value("undoDisable", undoDisable);
}

void GamePanel::OnCreate() {
    BasePanel::OnCreate();
    guideHand = node().Find(guideHandPath_);
    topRect = node().Find(topRectPath_);
    bottomRect = node().Find(bottomRectPath_);
    gameGo = node().Find(gameGoPath_);
    costTimeGo = node().Find(costTimeGoPath_);
    labNow = node().Find(labNowPath_);
    labCostTim = node().Find(labCostTimPath_);
    txtGuide = node().Find(txtGuidePath_);
    pauseBtn = node().Find(pauseBtnPath_);
    tipImg = node().Find(tipImgPath_);
    tipStatus0 = node().Find(tipStatus0Path_);
    tipStatus1 = node().Find(tipStatus1Path_);
    labTipCount = node().Find(labTipCountPath_);
    lightGo = node().Find(lightGoPath_);
    removeGo = node().Find(removeGoPath_);
    undoGo = node().Find(undoGoPath_);
    cancelGo = node().Find(cancelGoPath_);
    undoImg = node().Find(undoImgPath_);
    if (engine::Node* n = labCostTim.get()) costTimLabel_ = n->GetComponent<engine::Label>();
    if (engine::Node* n = labTipCount.get()) tipCountLabel_ = n->GetComponent<engine::Label>();
    if (engine::Node* n = undoImg.get()) undoPicture_ = n->GetComponent<engine::Picture>();
    BindButton(pauseBtnPath_, [this] { OnPause(); });
    BindButton(tipBtnPath_, [this] { OnTips(); });
    ConnectBoard();
    // What the record keeps of the running game when it is saved.
    GameUser::snapshotSource =
        [self = engine::ComponentRef<GamePanel>(this)]() -> std::optional<GameUser::GameSnapshot> {
        GamePanel* panel = self;
        Game* game = Game::main;
        if (!panel || !panel->node().activeInHierarchy() || !game) return std::nullopt;
        return GameUser::GameSnapshot{game->CellLevels(), panel->targetScore,
                                      static_cast<float>(panel->costTim)};
    };
}

void GamePanel::ConnectBoard() {
    Game* game = Game::main;
    if (!game || game->node().id() == board_) return;
    board_ = game->node().id();
    scoreSub_ = game->onScoreAdded.Add([this](int64_t points) { AddScore(points); });
    finishSub_ = game->onGameFinished.Add([this] { GameFinish(); });
    guideSub_ = game->onGuideHand.Add([this](bool show, engine::Vec2 pos) { UpdateGuideHand(show, pos); });
    topLevelSub_ = game->onNewTopLevel.Add([this](int level) {
        UIManager* ui = UIManager::selfInstance;
        const AdData* ads = ui && ui->TAinstance ? &ui->TAinstance->adData : nullptr;
        if (level >= (ads ? ads->gameAdLevel : 99999)) DelayNgs(0.36f);
    });
    touchSub_ = game->onTouchStarted.Add([this] { emptyTouchTime = 0; });
    // Every settled move is kept at once, so a crash or a kill loses nothing of the game.
    settledSub_ = game->onMoveSettled.Add([] { GameUser::Instance->SaveLastGameData(); });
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
    UpdateLevel();
    // Bars flush above and below the board, whose height the board has just set.
    if (Game::main) {
        float h = Game::main->node().Size().y;
        if (engine::Node* t = topRect.get()) t->anchoredPosition.y = h / 2 + t->Size().y / 2;
        if (engine::Node* b = bottomRect.get()) b->anchoredPosition.y = -h / 2 - b->Size().y / 2;
    }
    UpdateTipStatus1();
    AddBackKey([this] { OnBackKeyEvent(); });
}

void GamePanel::OnHide() {
    BasePanel::OnHide();
    if (engine::Node* n = gameGo.get()) n->SetActive(false);
    RemoveBackKey();
}

void GamePanel::OnPause() {
    if (isEnd) return;
    isEnd = true;
    AudioSystem::PlayOneShotEffect("btn");
    GameUser::Instance->SaveLastGameData();
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->pausePanel) ui->pausePanel->node().SetActive(true);
    if (Game* game = Game::main) game->status = PLAYSTATUS::STOP;
}

void GamePanel::OnResume() {
    isEnd = false;
    if (Game* game = Game::main) game->status = PLAYSTATUS::RUN;
}

void GamePanel::OnRestart() {
    isEnd = false;
    GameUser::Instance->ClearLastGameData();
    GameUser::Save();
    UpdateLevel();
}

void GamePanel::OnClose() {
    isEnd = true;
    node().SetActive(false);
}

void GamePanel::OnTips() {
    Game* game = Game::main;
    if (isEnd || (game && game->isGuide)) return;
    if (utils::CurrentSeconds() < GameUser::Instance->lastTipTimeCount) return;
    if (AdsInitScript::_instance) AdsInitScript::_instance->ShowRewardByType([this] { UpdateTipStatus1(); });
}

void GamePanel::ShowUndoPicture() {
    engine::Picture* picture = undoPicture_;
    if (!picture) return;
    Game* game = Game::main;
    const std::string& sprite = game && game->undoDotList ? undoEnable : undoDisable;
    if (picture->sprite != sprite) picture->sprite = sprite;
}

void GamePanel::ShowPlayTime() {
    const long long second = WholeSeconds(costTim);
    if (second == shownSecond_) return;
    shownSecond_ = second;
    if (engine::Label* l = costTimLabel_) l->text = PlayTimeText(costTim);
}

void GamePanel::UpdateTipStatus1() {
    if (engine::Node* n = tipImg.get()) n->SetActive(false);
    for (engine::NodeRef* ref : {&lightGo, &removeGo, &undoGo})
        if (engine::Node* n = ref->get()) n->SetActive(true);
    if (engine::Node* n = cancelGo.get()) n->SetActive(false);
    ShowUndoPicture();
    if (Base::_instance) Base::_instance->UpdateCount();
}

void GamePanel::UpdateTipStatus2() {
    for (engine::NodeRef* ref : {&tipImg, &lightGo, &removeGo, &undoGo})
        if (engine::Node* n = ref->get()) n->SetActive(false);
    if (engine::Node* n = cancelGo.get()) n->SetActive(true);
    if (Base::_instance) Base::_instance->UpdateCount();
}

void GamePanel::UpdateLevel() {
    if (engine::Node* n = guideHand.get()) n->SetActive(false);
    if (engine::Node* n = txtGuide.get()) n->SetActive(false);
    if (engine::Node* n = labNow.get()) n->SetActive(true);
    if (engine::Node* n = costTimeGo.get()) n->SetActive(true);
    nowScore = targetScore = GameUser::Instance->lastRecord;
    SetLabel(labNow, FormatScore(targetScore));
    costTim = GameUser::Instance->lastTime;
    shownSecond_ = -1;
    ShowPlayTime();
    if (Game* game = Game::main) {
        if (UIManager* ui = UIManager::selfInstance) game->screenSize = ui->ScreenSize();
        game->GameInit();
    }
}

void GamePanel::OnFrame() {
    float dt = engine::rt().clock().deltaTime();
    if (Game::main && Game::main->status == PLAYSTATUS::RUN) {
        costTim += dt;
        ShowPlayTime();
        // Poll for a rewarded video until one has been seen.
        videoCheckTime += dt;
        if (videoCheckTime >= 5 && !isVideoCache) {
            videoCheckTime = 0;
            if (Base::_instance && Base::_instance->IsRewardReady()) {
                isVideoCache = true;
                if (engine::Node* n = tipImg.get())
                    if (auto* p = n->GetComponent<engine::Picture>()) p->color = pinkActiveColor;
            }
        }
        const int64_t now = utils::CurrentSeconds();
        const int64_t lock = GameUser::Instance->lastTipTimeCount;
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
    if (nowScore != targetScore) {
        int64_t step = static_cast<int64_t>(static_cast<double>(targetScore - nowScore) * 0.2);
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
    if (paused && Game::main && Game::main->status != PLAYSTATUS::STOP)
        GameUser::Instance->SaveLastGameData();
}

void GamePanel::DelayNgs(float delayTim) {
    CancelInvoke("InvokeAds");
    Invoke("InvokeAds", delayTim, [this] { InvokeAds(); });
}

void GamePanel::InvokeAds() {
    if (UIManager::selfInstance && UIManager::selfInstance->TAinstance)
        UIManager::selfInstance->TAinstance->ShowNGS(false);
}

void GamePanel::UpdateGuideHand(bool isShow, engine::Vec2 newPos) {
    if (engine::Node* n = guideHand.get()) {
        n->SetActive(isShow);
        n->anchoredPosition = newPos;
    }
    if (engine::Node* n = txtGuide.get()) n->SetActive(isShow);
    if (engine::Node* n = labNow.get()) n->SetActive(!isShow);
}

void GamePanel::GameFinish() {
    isEnd = true;
    StartRoutine("GoToPassPanel", GoToPassPanel());
}

engine::Routine GamePanel::GoToPassPanel() {
    co_await engine::WaitSeconds(0.1f);
    CaptureSharePicture();
    co_await engine::WaitSeconds(0.5f);
    UIManager* ui = UIManager::selfInstance;
    GameUser& user = *GameUser::Instance;
    // One revive per game: the flag comes back only when the finished game is cleared.
    if (user.isNewGame && Base::_instance && Base::_instance->IsRewardReady() && ui && ui->revivePanel) {
        user.isNewGame = false;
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
    if (platform.kind == engine::PlatformKind::IOS || platform.kind == engine::PlatformKind::Android) {
        // Phones write a bare file name into the writable folder themselves.
        platform.CaptureScreenshot(Res::SNAPSHOT_FILE);
        return;
    }
    fs::create_directories(utils::GetWritablePath(""), ec);
    platform.CaptureScreenshot(path);
}

void GamePanel::ToPassPanel() {
    if (AdsInitScript::_instance) AdsInitScript::_instance->gameStatus(GameState::GameOver);
    isEnd = false;  // so that the switch is accepted
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->passPanel) NextPanel(&ui->passPanel->node());
}

void GamePanel::GameRevive() {
    isEnd = false;
    if (Game::main) Game::main->Revive();
}

std::string GamePanel::FormatScore(int64_t score) {
    bool negative = score < 0;
    uint64_t v = negative ? 0 - static_cast<uint64_t>(score) : static_cast<uint64_t>(score);
    std::string digits = std::to_string(v);
    std::string out;
    int lead = static_cast<int>(digits.size() % 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

long long GamePanel::WholeSeconds(double seconds) {
    // A time that is not a number or out of range counts as 0.
    return seconds >= 0 && seconds < 9e15 ? static_cast<long long>(seconds) : 0;
}

std::string GamePanel::PlayTimeText(double seconds) {
    const long long s = WholeSeconds(seconds);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
    return buf;
}
