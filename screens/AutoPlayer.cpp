#include "screens/AutoPlayer.h"

#include <chrono>
#include <cstdio>

#include "board/Game.h"
#include "board/views/Dot.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tree.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RevivePanel.h"
#include "screens/SettingPanel.h"
#include "screens/UIManager.h"
#include "services/Base.h"
#include "services/ads/AdPlaceholder.h"
#include "services/utils.h"

namespace {

bool Shown(const engine::Node* n) { return n && n->activeInHierarchy(); }

// Gives nullptr both for a panel that does not exist and for one that is hidden, so callers need
// one test.
template <typename Panel>
Panel* ShownPanel(const engine::ComponentRef<Panel>& ref) {
    Panel* p = ref.get();
    return p && p->node().activeInHierarchy() ? p : nullptr;
}

// The shown button at this path below a node, if any.
engine::Node* ButtonAt(engine::Node* root, const char* path) {
    engine::Node* n = root ? root->Find(path) : nullptr;
    return Shown(n) ? n : nullptr;
}

}  // namespace

// Replaces the sources of chance and time, so equal seeds and equal frame times give equal runs.
// The seed source steps before it returns, wrapping at 32 bits: seed 1 yields 1015568748 first.
void AutoPlayer::MakeReplayable(engine::Runtime& rt, uint32_t seed) {
    rt.random().InitState(seed);
    // The same sequence the tests replay whole games with.
    utils::SetSeedSource([next = seed]() mutable { return next = next * 1664525u + 1013904223u; });
    // Interstitial spacing, the tips-video lock and the daily checks read the wall clock: here
    // it is the engine's own, so they fall on the same frames in every run.
    utils::SetClockSource([] { return kReplayEpoch + engine::rt().clock().unscaledTime(); });
    // The same instant as above, converted from fractional seconds to the ticks of the system
    // clock.
    Base::SetClockSource([] {
        const std::chrono::duration<double> since(kReplayEpoch + engine::rt().clock().unscaledTime());
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
    });
    // A date source that is already set is kept.
    if (!rt.platform().dateSource) rt.platform().dateSource = [] { return kReplayDate; };
}

AutoPlayer* AutoPlayer::Create(engine::Tree& tree, Options options) {
    engine::Node* n = tree.CreateNode("AutoPlayer");
    engine::Tree::DontDestroyOnLoad(*n);
    auto* player = n->AddComponent<AutoPlayer>();
    player->Configure(options);
    return player;
}

void AutoPlayer::Configure(Options options) {
    options_ = options;
    if (options_.games < 1) options_.games = 1;
    // The player draws from its own generator, so its choices take no numbers from the runtime's
    // sequence.
    random_.InitState(options_.seed);
}

std::string AutoPlayer::GameLine(const GameReport& r) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "game %d: score %lld, best %lld, top tile %lld, moves %d, revived %s",
                  r.index, static_cast<long long>(r.score), static_cast<long long>(r.best),
                  static_cast<long long>(r.topTile), r.moves, r.revived ? "yes" : "no");
    return buf;
}

std::string AutoPlayer::SummaryLine(int games, int64_t best, int tipsUsed) {
    char buf[120];
    std::snprintf(buf, sizeof buf, "games: %d, best: %lld, tips used: %d", games,
                  static_cast<long long>(best), tipsUsed);
    return buf;
}

// ---- input ----

engine::Vec2 AutoPlayer::CentreOnScreen(const engine::Node& n) const {
    const engine::Vec2 size = n.Size();
    // Local coordinates start at the pivot. A 100 x 40 node with pivot (0, 0) has its centre at
    // (50, 20); with pivot (0.5, 0.5) it is (0, 0).
    const engine::Vec2 centre{(0.5f - n.pivot.x) * size.x, (0.5f - n.pivot.y) * size.y};
    return tree().runtime().CanvasToScreen(n.WorldTransform().Apply(centre));
}

// Tests the node's centre in canvas coordinates, not screen ones as clicks use. Any hit counts as
// a cover, so board tiles must not be hit targets themselves, or PlayMove would find none to play.
bool AutoPlayer::Covered(const engine::Node& n) const {
    const engine::Vec2 size = n.Size();
    const engine::Vec2 centre{(0.5f - n.pivot.x) * size.x, (0.5f - n.pivot.y) * size.y};
    return tree().HitTest(n.WorldTransform().Apply(centre)) != nullptr;
}

// A null button is ignored, so the result of ButtonAt can be passed straight in. The waiting
// frames at the end give the screen time to react before Decide looks again.
void AutoPlayer::Click(engine::Node* button) {
    if (!button) return;
    const engine::Vec2 p = CentreOnScreen(*button);
    steps_.push_back({InputStep::Kind::Press, p});
    steps_.push_back({InputStep::Kind::Release, p});
    Wait(kAfterClickFrames);
}

// Three points become Press p0, Hold p1, Hold p2, Release p2: the last point gets a step of its
// own before the button goes up. Nothing waits afterwards.
void AutoPlayer::Drag(const std::vector<engine::Vec2>& points) {
    if (points.empty()) return;
    steps_.push_back({InputStep::Kind::Press, points.front()});
    for (size_t i = 1; i < points.size(); ++i) steps_.push_back({InputStep::Kind::Hold, points[i]});
    steps_.push_back({InputStep::Kind::Release, points.back()});
}

void AutoPlayer::Wait(int frames) {
    for (int i = 0; i < frames; ++i) steps_.push_back({InputStep::Kind::Wait, {}});
}

void AutoPlayer::Apply(const InputStep& step) {
    engine::Input& in = tree().runtime().input();
    switch (step.kind) {
        // Both kinds make the same call: pressing again at a new position moves the held pointer.
        case InputStep::Kind::Press:
        case InputStep::Kind::Hold:
            in.PressMouse(step.screen);
            break;
        case InputStep::Kind::Release:
            in.ReleaseMouse(step.screen);
            break;
        case InputStep::Kind::Wait:
            break;
    }
}

// ---- the frame ----

void AutoPlayer::BeforeFrame() {
    if (finished_) return;
    // Before NoteProgress, whose picture of the situation includes the number of tips used.
    WatchTips();
    NoteProgress();
    // NoteProgress may just have given up.
    if (finished_) return;
    if (startFrames_ > 0) {
        --startFrames_;
        return;
    }
    // Only with an empty queue, so a drag is never mixed with the next decision. The first step
    // queued here is applied in this same frame.
    if (steps_.empty()) Decide();
    // Decide queues nothing while it waits, for example for tiles to come to rest.
    if (steps_.empty()) return;
    Apply(steps_.front());
    steps_.pop_front();
}

int AutoPlayer::GuideStep() const { return user ? user->guideStep : 0; }

void AutoPlayer::WatchTips() {
    if (!tips) return;
    const int32_t counts[3] = {tips->tipLightCount(), tips->tipRemoveCount(), tips->tipUndoCount()};
    // Videos only add tips; a count that went down is a tip spent.
    for (int i = 0; i < 3; ++i) {
        if (lastCounts_[i] >= 0 && counts[i] < lastCounts_[i]) tipsUsed_ += lastCounts_[i] - counts[i];
        lastCounts_[i] = counts[i];
    }
}

void AutoPlayer::NoteProgress() {
    // What a person would see change: the screen, the score, the board's state, the counts.
    char now[160];
    std::snprintf(now, sizeof now, "%c%c%c%c%c %lld %d %d %d %d %d%s",
                  ui && ui->menuPanel && Shown(&ui->menuPanel->node()) ? 'm' : '-',
                  ui && ui->gamePanel && Shown(&ui->gamePanel->node()) ? 'g' : '-',
                  ui && ui->revivePanel && Shown(&ui->revivePanel->node()) ? 'r' : '-',
                  ui && ui->passPanel && Shown(&ui->passPanel->node()) ? 'p' : '-',
                  ui && Shown(ui->ratePanel.get()) ? 'a' : '-',
                  static_cast<long long>(ui && ui->gamePanel ? ui->gamePanel->targetScore() : 0),
                  game ? static_cast<int>(game->state.status) : -1, moves_, gamesPlayed_, tipsUsed_,
                  GuideStep(), tree().FindObjectOfType<ads::AdPlaceholder>() ? " ad" : "");
    if (lastSituation_ != now) {
        lastSituation_ = now;
        idleSeconds_ = 0;
        return;
    }
    idleSeconds_ += tree().runtime().clock().unscaledDeltaTime();
    if (idleSeconds_ >= kStuckSeconds) {
        char why[240];
        std::snprintf(why, sizeof why, "nothing changed on the screens for %d seconds (%s)",
                      static_cast<int>(kStuckSeconds), lastSituation_.c_str());
        Finish(why);
    }
}

// An empty problem means a normal end. Afterwards BeforeFrame returns at once, so the steps still
// queued are dropped and a drag cut off midway has to be released here.
void AutoPlayer::Finish(const std::string& problem) {
    finished_ = true;
    problem_ = problem;
    steps_.clear();
    // Nothing stays held once the player stops.
    engine::Input& in = tree().runtime().input();
    if (in.mouseHeld()) in.ReleaseMouse(in.mousePosition());
}

void AutoPlayer::Decide() {
    if (!ui) return;
    if (moveToCheck_) {
        // The release has been handled: a merge has added its points, a guided one its step.
        moveToCheck_ = false;
        const int64_t score = ui->gamePanel ? ui->gamePanel->targetScore() : 0;
        if (score > scoreBeforeMove_ || GuideStep() > guideStepBeforeMove_) ++moves_;
    }
    if (HandleOverlays()) return;

    if (RevivePanel* revive = ShownPanel(ui->revivePanel)) {
        // The offer: always taken, once.
        if (!revive->isEnd && !reviveAsked_) {
            reviveAsked_ = true;
            Click(ButtonAt(&revive->node(), "window/videoBtn"));
        }
        return;
    }
    if (PassPanel* pass = ShownPanel(ui->passPanel)) {
        if (pass->isEnd) return;  // counting the score up
        if (!reported_) ReportGame();
        if (finished_) return;
        Click(ButtonAt(&pass->node(), "window/goOnBtn"));
        return;
    }
    if (GamePanel* panel = ShownPanel(ui->gamePanel)) {
        if (PlayGameScreen(*panel)) return;
    }
    if (MenuPanel* menu = ShownPanel(ui->menuPanel)) {
        if (!menu->isEnd) Click(ButtonAt(&menu->node(), "buttons/startBtn"));
        return;
    }
    if (SettingPanel* setting = ShownPanel(ui->settingPanel)) {
        Click(ButtonAt(&setting->node(), "window/closeBtn"));
        return;
    }
}

bool AutoPlayer::HandleOverlays() {
    // A stand-in ad covers everything: a video ends by itself, an interstitial is closed.
    if (ads::AdPlaceholder* ad = tree().FindObjectOfType<ads::AdPlaceholder>()) {
        if (!ad->video()) Click(ad->node().FindDeep("Close"));
        return true;
    }
    if (engine::Node* rate = ui->ratePanel.get(); Shown(rate)) {
        // Not now: the thank-you closes by itself once a rating is stored.
        if (engine::Node* later = ButtonAt(rate, "popup/laterBtn")) Click(later);
        return true;
    }
    if (engine::Node* reward = ui->rewardPopup.get(); Shown(reward)) {
        Click(ButtonAt(reward, "popup/okBtn"));
        return true;
    }
    if (GamePanel* panel = ShownPanel(ui->gamePanel)) {
        if (engine::Node* popup = panel->noAdsPopup.get(); Shown(popup)) {
            Click(ButtonAt(popup, "window/closeBtn"));
            return true;
        }
    }
    if (PausePanel* pause = ShownPanel(ui->pausePanel)) {
        Click(ButtonAt(&pause->node(), "window/resumeBtn"));
        return true;
    }
    return false;
}

bool AutoPlayer::BoardSettled() const {
    if (!game || game->state.status != PLAYSTATUS::RUN || game->IsSettling()) return false;
    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y) {
            Dot* d = game->DotAt(x, y);
            if (!d) {
                if (game->isGuide) continue;  // the guided boards are mostly empty
                return false;
            }
            if (d->node().anchoredPosition != game->CellPosition(x, y)) return false;
        }
    return true;
}

bool AutoPlayer::PlayGameScreen(GamePanel& panel) {
    if (!game) return false;
    if (reported_) {
        // A new game has begun since the last result.
        reported_ = false;
        moves_ = 0;
        topTile_ = 0;
        reviveAsked_ = revived_ = false;
    }
    if (reviveAsked_ && game->state.status == PLAYSTATUS::RUN) revived_ = true;
    if (panel.isEnd || !BoardSettled()) return true;

    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y)
            if (Dot* d = game->DotAt(x, y); d && d->number > topTile_) topTile_ = d->number;
    if (game->isGuide) {
        PlayGuide();
        return true;
    }
    if (game->state.tipStatus == TIPSTATUS::REMOVE) {
        TapToRemove();
        return true;
    }
    removeTaps_ = 0;
    if (wantedTip_ == Tip::None && random_.Range(0, kTipEvery) == 0)
        wantedTip_ = static_cast<Tip>(random_.Range(1, 4));
    if (wantedTip_ != Tip::None && UseTip()) return true;
    PlayMove();
    return true;
}

void AutoPlayer::PlayGuide() {
    // The hand shows the chain; the guide's next board is dealt a second after a merge.
    GamePanel* panel = ui->gamePanel;
    if (!panel || !Shown(panel->guideHand.get())) return;
    std::vector<engine::Vec2> points;
    for (const auto& ref : game->guideDot)
        if (Dot* d = ref.get()) points.push_back(CentreOnScreen(d->node()));
    if (points.size() < 2) return;
    scoreBeforeMove_ = panel->targetScore();
    guideStepBeforeMove_ = GuideStep();
    moveToCheck_ = true;
    Drag(points);
}

void AutoPlayer::PlayMove() {
    ChainPicker::Levels levels(static_cast<size_t>(game->cellSizeX),
                               std::vector<int>(static_cast<size_t>(game->cellSizeY), -1));
    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y)
            if (Dot* d = game->DotAt(x, y); d && !Covered(d->node()))
                levels[static_cast<size_t>(x)][static_cast<size_t>(y)] = d->numberLevel;
    const ChainPicker::Choice choice = ChainPicker::Pick(*game, levels);
    if (choice.chain.size() < 2) return;  // no move: the board ends the game by itself
    std::vector<engine::Vec2> points;
    for (const auto& [x, y] : choice.chain) points.push_back(CentreOnScreen(game->DotAt(x, y)->node()));
    scoreBeforeMove_ = ui->gamePanel->targetScore();
    guideStepBeforeMove_ = GuideStep();
    moveToCheck_ = true;
    Drag(points);
}

bool AutoPlayer::UseTip() {
    GamePanel* panel = ui->gamePanel;
    // A tip whose count is 0 plays a video that pays one, and the next try spends it; a tip
    // that does not come within three tries is given up.
    if (++tipAttempts_ > 3) {
        wantedTip_ = Tip::None;
        tipAttempts_ = 0;
        return false;
    }
    engine::Node* button = nullptr;
    switch (wantedTip_) {
        case Tip::Light:
            if (game->state.tipStatus == TIPSTATUS::LIGHT) break;  // lit: the next merge ends it
            button = panel->lightGo.get();
            break;
        case Tip::Remove:
            button = panel->removeGo.get();
            break;
        case Tip::Undo:
            if (game->state.undoDotList) button = panel->undoGo.get();
            break;
        case Tip::None:
            break;
    }
    if (!Shown(button)) {
        wantedTip_ = Tip::None;
        tipAttempts_ = 0;
        return false;
    }
    const char* key = wantedTip_ == Tip::Light    ? RewardScriptableObject::LightKey
                      : wantedTip_ == Tip::Remove ? RewardScriptableObject::RemoveKey
                                                  : RewardScriptableObject::UndoKey;
    if (tips && tips->Count(key) > 0) {
        // Spent with this click (remove: with the tap that follows).
        wantedTip_ = Tip::None;
        tipAttempts_ = 0;
    }
    Click(button);
    return true;
}

void AutoPlayer::TapToRemove() {
    // The lowest tile goes (the first one in column order among equals): a quick tap, a press
    // and its release one frame apart.
    Dot* lowest = nullptr;
    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y)
            if (Dot* d = game->DotAt(x, y);
                d && !Covered(d->node()) && (!lowest || d->numberLevel < lowest->numberLevel))
                lowest = d;
    if (!lowest || ++removeTaps_ > 3) {
        // No tile to take: leave the tip unspent.
        Click(ui->gamePanel->cancelGo.get());
        return;
    }
    const engine::Vec2 p = CentreOnScreen(lowest->node());
    steps_.push_back({InputStep::Kind::Press, p});
    steps_.push_back({InputStep::Kind::Release, p});
}

void AutoPlayer::ReportGame() {
    reported_ = true;
    GameReport r;
    r.index = ++gamesPlayed_;
    r.score = ui->gamePanel ? ui->gamePanel->targetScore() : 0;
    r.best = user ? user->bestRecord : 0;
    if (game)
        for (int x = 0; x < game->cellSizeX; ++x)
            for (int y = 0; y < game->cellSizeY; ++y)
                if (Dot* d = game->DotAt(x, y); d && d->number > topTile_) topTile_ = d->number;
    r.topTile = topTile_;
    r.moves = moves_;
    r.revived = revived_;
    onGameEnd(r);
    onLine(GameLine(r));
    if (gamesPlayed_ >= options_.games) {
        onLine(SummaryLine(gamesPlayed_, user ? user->bestRecord : 0, tipsUsed_));
        Finish("");
    }
}
