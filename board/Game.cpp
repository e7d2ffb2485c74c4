#include "board/Game.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "board/Res.h"
#include "board/TouchBase.h"
#include "board/views/Cursor.h"
#include "board/views/Dot.h"
#include "board/views/Line.h"
#include "engine/core/Runtime.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "services/AudioSystem.h"
#include "services/ads/TarvelAdsInstance.h"
#include "services/utils.h"

using engine::Vec2;
using engine::Vec3;

namespace {

const AdData* Ads() {
    TarvelAdsInstance* ads = TarvelAdsInstance::Instance();
    return ads ? &ads->adData : nullptr;
}

}  // namespace

Game::Game() = default;

void Game::Load(const nlohmann::json& data) {
    dotsPath_ = data.value("dotsParent", dotsPath_);
    linesPath_ = data.value("linesParent", linesPath_);
    if (data.contains("offset")) {
        const auto& o = data.at("offset");
        offset = {o.at(0).get<float>(), o.at(1).get<float>()};
    }
    cellHeight = data.value("cellHeight", cellHeight);
    // A board sized from these must be finite and of a few cells at most per screen: 0 divides by
    // zero, a tiny height makes millions of cells.
    if (!(cellHeight >= 10 && cellHeight <= 10000))
        throw std::runtime_error("Game: cellHeight must be between 10 and 10000, not " +
                                 std::to_string(cellHeight));
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || offset.x < 0 || offset.y < 0)
        throw std::runtime_error("Game: offset must be two finite numbers of 0 or more");
    // Without its views the board would deal an empty board and end at once.
    for (const char* name : {Res::GAME_DOT, Res::GAME_LINE})
        if (!engine::rt().resources().LoadTemplate(name))
            throw std::runtime_error(std::string("Game: the template ") + name +
                                     " is missing or not valid JSON");
}

void Game::OnCreate() {
    main.Register(this);
    if (engine::Node* n = node().Find(dotsPath_)) dotsParent = n;
    if (engine::Node* n = node().Find(linesPath_)) linesParent = n;
    touchBase = node().GetComponent<TouchBase>();
    cursor = node().GetComponent<Cursor>();
    if (touchBase) {
        touchBase->RegistTouchFunc(
            [this](int index, TouchBaseType type, Vec3 pos) { OnTouched(index, type, pos); });
    }
}

void Game::PlayEffect(const std::string& name) { AudioSystem::playEffect(name); }

// ---- geometry -------------------------------------------------------------------------------

void Game::ComputeGeometry(Vec2 screen) { node().SetSize(FitGeometry(screen)); }

// ---- model and filling ----------------------------------------------------------------------

void Game::GameInit() {
    GameClear(false);
    // A closing wave of the previous game must not end this one.
    CancelInvoke("GameFinish");
    nowMaxLv = 3;
    holdTouchTim = 0;
    touchTime = 0;
    status = PLAYSTATUS::RUN;
    ComputeGeometry(screenSize.x > 0 && screenSize.y > 0 ? screenSize : tree().root().Size());
    bool sized = static_cast<int>(dots.size()) == cellSizeX &&
                 (dots.empty() || static_cast<int>(dots.front().size()) == cellSizeY);
    if (!sized) {
        // Kept for the process; made again only if the screen size changed the dimensions.
        dots.assign(static_cast<size_t>(std::max(cellSizeX, 0)),
                    std::vector<engine::ComponentRef<Dot>>(static_cast<size_t>(std::max(cellSizeY, 0))));
        linkLines.reserve(static_cast<size_t>(std::max(cellSizeX * cellSizeY, 0)));
    }
    ClearTipStatus();
    ClearUndo();
    isGuide = GameUser::Instance->guideStep < 4;
    if (isGuide && !GuideFits()) {
        // The scripted boards need 5 columns and 3 rows: a smaller board starts the normal game
        // for good, so that it is saved like every later one.
        GameUser::Instance->guideStep = 4;
        GameUser::Save();
        isGuide = false;
    }
    if (isGuide) {
        GuideFill();
    } else {
        PlayEffect(Res::SFX_PAGE_FLIP_MORE);
        FillDots(true);
    }
    FrameStep();
}

void Game::GameClear(bool isRemove) {
    guideDot.clear();
    for (auto& column : dots) {
        for (auto& d : column) {
            Dot* t = d;
            d = nullptr;
            if (t) t->Clear(isRemove);
        }
    }
    ClearLine(isRemove, -1);
}

int Game::NewLevelCeiling() const {
    const AdData* ads = Ads();
    // In 64 bits: the extra level comes from an online document and may be any 32-bit value.
    int64_t r = int64_t{cellSizeX} + cellSizeY + (ads ? ads->gameExtraLevel : 0) - 6;
    if (r < 3) r = 3;
    if (nowMaxLv < r) r = nowMaxLv;
    return static_cast<int>(r);
}

void Game::FillDots(bool firstFill) {
    int maxMoves = 0;
    const std::vector<int32_t>& saved = GameUser::Instance->lastGames;
    for (int x = 0; x < cellSizeX; ++x) {
        Vec2 z = x % 2 == 0 ? zeroOddPos : zeroEvenPos;
        int m = 0, e = 1;
        for (int y = 0; y < cellSizeY; ++y) {
            if (dots[x][y]) continue;
            Dot* d = nullptr;
            for (int k = y + 1; k < cellSizeY; ++k) {
                d = dots[x][k];
                if (!d) continue;
                dots[x][k] = nullptr;
                d->mPos.y = static_cast<float>(y);
                break;
            }
            if (!d) {
                int level = engine::rt().random().Range(0, NewLevelCeiling());
                if (firstFill) {
                    size_t i = static_cast<size_t>(x * cellSizeY + y);
                    if (i < saved.size()) {
                        // A level outside 0..61 would overflow the tile number or the colour index.
                        level = std::clamp(static_cast<int>(saved[i]), 0, kMaxLevel);
                        if (level > nowMaxLv) nowMaxLv = level;
                    }
                }
                d = NewDot(level, x, y,
                           z + Vec2{cellWidth * static_cast<float>(x),
                                    cellHeight * static_cast<float>(cellSizeY + e)});
                ++e;
                if (!d) continue;
            }
            dots[x][y] = d;
            d->UpdatePos(static_cast<float>(m) * 0.1f, nullptr, false);
            ++m;
        }
        maxMoves = std::max(maxMoves, m);
    }
    holdTouchTim += 0.12f + 0.1f * static_cast<float>(maxMoves);
}

Dot* Game::NewDot(int numberLevel, int x, int y, Vec2 startPos) {
    engine::Node* parent = dotsParent.get();
    Dot* d = nullptr;
    while (!d && !cacheDots.empty()) {  // a pooled view may have been destroyed since
        d = cacheDots.front();
        cacheDots.pop_front();
    }
    if (!d) {
        engine::Node* n = tree().Instantiate(Res::GAME_DOT, parent ? parent : &node());
        if (!n) return nullptr;
        d = n->GetComponent<Dot>();
        if (!d) {
            n->Destroy();
            return nullptr;
        }
    }
    d->UpdateNumLevel(numberLevel);
    engine::Node& n = d->node();
    n.SetParent(parent ? parent : &node());
    n.SetLocalPosition({0, 0, 0});
    n.localScale = Vec3::One();
    d->mPos = {static_cast<float>(x), static_cast<float>(y)};
    n.anchoredPosition = startPos;
    d->UpdatePos(0, nullptr, false);
    n.SetActive(true);
    return d;
}

void Game::RecycleDot(Dot* dot) {
    if (std::find(cacheDots.begin(), cacheDots.end(), dot) == cacheDots.end()) cacheDots.push_back(dot);
}

bool Game::HasMoveLeft() const {
    return HasMove([this](int x, int y) {
        const Dot* d = dots[x][y];
        return d ? d->numberLevel : -1;
    });
}

std::vector<int32_t> Game::CellLevels() const {
    std::vector<int32_t> levels;
    levels.reserve(static_cast<size_t>(std::max(cellSizeX * cellSizeY, 0)));
    for (int x = 0; x < cellSizeX; ++x) {
        for (int y = 0; y < cellSizeY; ++y) {
            const auto column = static_cast<size_t>(x), row = static_cast<size_t>(y);
            const Dot* dot =
                column < dots.size() && row < dots[column].size() ? dots[column][row].get() : nullptr;
            // An empty cell comes back as the smallest tile, keeping every later cell in its place.
            levels.push_back(dot ? dot->numberLevel : 0);
        }
    }
    return levels;
}

// ---- chain and merge ------------------------------------------------------------------------

std::string Game::ChainSound(int n) {
    std::string name = Res::SFX_DOT_HEAD;
    name += std::to_string(n % 14 + 1);
    return name;
}

void Game::StartTouch(Vec2 pos) {
    touchTime = static_cast<float>(engine::rt().clock().unscaledTime());
    onTouchStarted();
    if (tipStatus == TIPSTATUS::REMOVE) return;
    ClearLine(false, -1);
    int x, y;
    if (!CellUnder(pos, x, y)) return;
    Dot* d = dots[x][y];
    if (!d) return;
    needGuideHand = false;
    d->PlayWave(0);
    Line* l = NewLine(d);
    if (!l) return;
    l->targetPos = pos;
    linkLines.push_back(l);
    nowLinkLv = d->numberLevel;
    maxLinkLv = MaxLinkLevel(nowLinkLv, 1);
    PlayEffect(ChainSound(0));
}

void Game::HoldTouch(Vec2 pos) {
    if (tipStatus == TIPSTATUS::REMOVE || linkLines.empty()) return;
    int x, y;
    Dot* t = nullptr;
    if (CellUnder(pos, x, y)) t = dots[x][y];
    if (t && (pos - t->node().anchoredPosition).SqrLength() <= cellWidth * cellWidth * 0.2f) {
        int links = static_cast<int>(linkLines.size());
        // Back onto a chained tile: the chain ends there again.
        for (int i = 0; i <= links - 2; ++i) {
            if (linkLines[static_cast<size_t>(i)]->linkDots.front() != t) continue;
            ClearLine(false, links - i - 1);
            Line* last = linkLines.back();
            if (last->linkDots.size() > 1) last->linkDots.erase(last->linkDots.begin() + 1);
            nowLinkLv = last->numberLevel;
            maxLinkLv = MaxLinkLevel(nowLinkLv, static_cast<int>(linkLines.size()));
            PlayEffect(ChainSound(static_cast<int>(linkLines.size())));
            break;
        }
        Line* last = linkLines.back();
        Dot* lastDot = last->linkDots.front();
        if (!lastDot) return;
        if (t != lastDot && CanLink(t->numberLevel, nowLinkLv, maxLinkLv)) {
            int lx = static_cast<int>(lastDot->mPos.x), ly = static_cast<int>(lastDot->mPos.y);
            for (int k = 0; k < 6; ++k) {
                int nx, ny;
                if (!Neighbour(lx, ly, k, nx, ny) || nx != x || ny != y) continue;
                t->PlayWave(0);
                last->linkDots.push_back(t);
                if (Line* l = NewLine(t)) linkLines.push_back(l);
                nowLinkLv = t->numberLevel;
                maxLinkLv = MaxLinkLevel(nowLinkLv, 2);  // the chain holds two tiles at least now
                PlayEffect(ChainSound(static_cast<int>(linkLines.size())));
                break;
            }
        }
    }
    linkLines.back()->targetPos = pos;
}

void Game::EndTouch(Vec2 pos) {
    if (tipStatus == TIPSTATUS::REMOVE) {
        RemoveTap(pos);
        return;
    }
    if (linkLines.size() >= 2) {
        Merge();
    } else {
        needGuideHand = true;
    }
    ClearLine(false, -1);
}

void Game::Merge() {
    Dot* target = linkLines.back()->linkDots.front();
    if (!target) return;
    holdTouchTim += 0.1f;
    if (!isGuide) {
        undoDotTarget = SimpleDot(target->numberLevel, target->mPos);
        undoDotList.emplace();
    }
    int64_t sum = target->number;
    PlayEffect(Res::SFX_PAGE_FLIP);
    for (size_t i = 0; i + 1 < linkLines.size(); ++i) {
        Dot* t = linkLines[i]->linkDots.front();
        if (!t) continue;
        if (!isGuide) undoDotList->emplace_back(t->numberLevel, t->mPos);
        int tx = static_cast<int>(t->mPos.x), ty = static_cast<int>(t->mPos.y);
        if (DotAt(tx, ty) == t) dots[tx][ty] = nullptr;
        t->mPos = target->mPos;
        t->UpdatePos(0, &target->node(), false);
        // Saturates instead of wrapping: tiles never pass level 61 (2^62).
        sum = utils::AddSaturated(sum, t->number);
    }
    int level = MergeLevel(sum);
    target->UpdateNumLevel(level);
    if (level > nowMaxLv) {
        nowMaxLv = level;
        target->PlayTipScale(0, false, 1.5f);
        PlayEffect(Res::SFX_NEW_LEVEL);
        onNewTopLevel(nowMaxLv);
    }
    if (isGuide) {
        GameUser& user = *GameUser::Instance;
        user.guideStep += 1;
        if (user.guideStep <= 3) {
            Invoke("GuideFill", 1.0f, [this] { GuideFill(); });
        } else {
            needGuideHand = false;
            isGuide = false;
            onGuideHand(false, {0, 0});
            GameUser::Save();
            PlayEffect(Res::SFX_PAGE_FLIP_MORE);
        }
        if (isGuide) return;
    }
    onScoreAdded(sum);
    undoScore = -sum;
    FillDots(false);
    if (tipStatus == TIPSTATUS::LIGHT) ClearTipStatus();
}

Line* Game::NewLine(Dot* lDot) {
    engine::Node* parent = linesParent.get();
    Line* l = nullptr;
    while (!l && !cacheLines.empty()) {  // a pooled view may have been destroyed since
        l = cacheLines.front();
        cacheLines.pop_front();
    }
    if (!l) {
        engine::Node* n = tree().Instantiate(Res::GAME_LINE, parent ? parent : &node());
        if (!n) return nullptr;
        l = n->GetComponent<Line>();
        if (!l) {
            n->Destroy();
            return nullptr;
        }
    }
    l->UpdateNumLevel(lDot->numberLevel);
    engine::Node& n = l->node();
    n.SetParent(parent ? parent : &node());
    n.SetLocalPosition({0, 0, 0});
    n.localScale = Vec3::One();
    l->linkDots.push_back(lDot);
    n.SetActive(true);
    return l;
}

void Game::RecycleLine(Line* line) {
    if (std::find(cacheLines.begin(), cacheLines.end(), line) == cacheLines.end()) cacheLines.push_back(line);
}

void Game::ClearLine(bool isRemove, int maxNum) {
    while (!linkLines.empty() && maxNum != 0) {
        Line* l = linkLines.back();
        linkLines.pop_back();
        if (l) l->Clear(isRemove);
        --maxNum;
    }
}

// ---- end of game and revive -----------------------------------------------------------------

void Game::CheckEnd() {
    if (HasMoveLeft()) return;
    // No move left: a wave of pulses back and forth across the rows, then the end.
    int n = 0;
    for (int y = 0; y < cellSizeY; ++y) {
        for (int i = 0; i < cellSizeX; ++i) {
            int x = y % 2 == 0 ? i : cellSizeX - 1 - i;
            if (Dot* d = dots[x][y]) d->PlayTipScale(static_cast<float>(n) * 0.02f, false, 1.5f);
            ++n;
        }
    }
    Invoke("GameFinish", static_cast<float>(cellSizeX * cellSizeY) * 0.02f + 0.36f, [this] { GameFinish(); });
}

void Game::GameFinish() {
    status = PLAYSTATUS::STOP;
    onGameFinished();
}

void Game::Revive() {
    ClearUndo();
    std::vector<Dot*> all;
    all.reserve(static_cast<size_t>(cellSizeX * cellSizeY));
    for (auto& column : dots)
        for (Dot* d : column)
            if (d) all.push_back(d);
    std::sort(all.begin(), all.end(),
              [](const Dot* a, const Dot* b) { return a->numberLevel > b->numberLevel; });
    for (auto& column : dots) std::fill(column.begin(), column.end(), nullptr);
    // Same back-and-forth order as the closing wave: consecutive cells are always neighbours.
    for (int y = 0; y < cellSizeY; ++y) {
        for (int x = 0; x < cellSizeX; ++x) {
            size_t i = static_cast<size_t>(y * cellSizeX + (y % 2 == 0 ? x : cellSizeX - 1 - x));
            if (i >= all.size()) continue;
            Dot* d = all[i];
            d->mPos = {static_cast<float>(x), static_cast<float>(y)};
            dots[x][y] = d;
            d->UpdatePos(0, nullptr, false);
        }
    }
    status = PLAYSTATUS::RUN;
    holdTouchTim = 0.2f;
}

// ---- touch and frame loop -------------------------------------------------------------------

void Game::OnTouched(int /*index*/, TouchBaseType touchType, Vec3 touchPos) {
    if (holdTouchTim > 0 || status != PLAYSTATUS::RUN) return;
    Vec2 p = engine::rt().ScreenToLocal(node(), {touchPos.x, touchPos.y});
    switch (touchType) {
        case TouchBaseType::TouchMove:
            HoldTouch(p);
            break;
        case TouchBaseType::TouchBegan:
            StartTouch(p);
            break;
        default:
            EndTouch(p);
            break;
    }
}

void Game::FrameStep() {
    const engine::Clock& clock = engine::rt().clock();
    float dt = clock.deltaTime();
    float udt = clock.unscaledDeltaTime();
    if (holdTouchTim > 0) {
        holdTouchTim -= dt;
        if (holdTouchTim <= 0) {
            holdTouchTim = 0;
            if (!isGuide) {
                onMoveSettled();
                CheckEnd();
            }
        }
    }
    // The keys' cursor feeds the touch source the pointer's moves before it is polled.
    if (cursor && touchBase) cursor->Step(*this, *touchBase);
    if (touchBase) touchBase->InvokeUpdate(dt);
    if (!onInvokeScaleUpdate.empty()) onInvokeScaleUpdate(dt);
    if (!onInvokeUnscaleUpdate.empty()) onInvokeUnscaleUpdate(udt);
    if (!isGuide) return;
    if (!needGuideHand || guideDot.empty()) {
        onGuideHand(false, {0, 0});
        return;
    }
    guideMvTime = std::min(guideMvTime, 1.6f);
    int c = static_cast<int>(guideDot.size());
    float s = 1.6f / static_cast<float>(c);
    int i = std::max(1, static_cast<int>(std::ceil(guideMvTime / s)));
    if (i < c) {
        float f = std::clamp(1 - (static_cast<float>(i) - guideMvTime / s), 0.0f, 1.0f);
        Dot* a = guideDot[static_cast<size_t>(i - 1)];
        Dot* b = guideDot[static_cast<size_t>(i)];
        if (a && b) onGuideHand(true, Vec2::Lerp(a->node().anchoredPosition, b->node().anchoredPosition, f));
        guideMvTime += dt;
    } else {
        guideMvTime = dt;
    }
}

// ---- tips -----------------------------------------------------------------------------------

bool Game::TipLight() {
    // Not over the removal's shake either.
    if (isGuide || status != PLAYSTATUS::RUN || tipStatus != TIPSTATUS::NONE) return false;
    tipStatus = TIPSTATUS::LIGHT;
    std::vector<std::vector<bool>> lit(dots.size(), std::vector<bool>(static_cast<size_t>(cellSizeY)));
    auto light = [&](int x, int y) {
        if (lit[x][y]) return;
        lit[x][y] = true;
        dots[x][y]->PlayTipScale(0, true, 1.12f);
    };
    for (int x = 0; x < cellSizeX; ++x) {
        for (int y = 0; y < cellSizeY; ++y) {
            Dot* d = dots[x][y];
            if (!d || lit[x][y]) continue;
            for (int k = 0; k < 6; ++k) {
                int nx, ny;
                if (!Neighbour(x, y, k, nx, ny)) continue;
                Dot* n = dots[nx][ny];
                if (!n || n->numberLevel != d->numberLevel) continue;
                light(x, y);
                light(nx, ny);
            }
        }
    }
    return true;
}

bool Game::TipRemove() {
    if (isGuide || status != PLAYSTATUS::RUN || tipStatus == TIPSTATUS::REMOVE) return false;
    tipStatus = TIPSTATUS::REMOVE;
    for (auto& column : dots)
        for (Dot* d : column)
            if (d) d->PlayWarningShake();
    return true;
}

void Game::RemoveTap(Vec2 pos) {
    // A slow press is not a tap, and a tap beside the tiles chooses nothing: the mode stays on.
    if (engine::rt().clock().unscaledTime() - touchTime > kRemoveTapSeconds) return;
    int x, y;
    if (!CellUnder(pos, x, y)) return;
    Dot* d = dots[x][y];
    if (!d) return;
    AudioSystem::PlayOneShotEffect(Res::SFX_BTN);
    undoDotTarget.reset();
    undoDotList = std::vector<SimpleDot>{SimpleDot(d->numberLevel, d->mPos)};
    undoScore = 0;
    holdTouchTim = 0.2f;
    ClearTipStatus();
    d->PlayGoneScale(0);
    dots[x][y] = nullptr;
    FillDots(false);
    PayTip(RewardScriptableObject::RemoveKey);
    onRemoveFinished();
}

bool Game::TipUndo() {
    if (!undoDotList) return false;
    float w = 0;
    const bool afterMerge = undoDotTarget.has_value();
    const Vec2 from = afterMerge ? CellPosition(static_cast<int>(undoDotTarget->mPos.x),
                                                static_cast<int>(undoDotTarget->mPos.y))
                                 : Vec2{};
    for (int x = 0; x < cellSizeX; ++x) {
        bool changed = false;
        for (int y = 0; y < cellSizeY; ++y) {
            Dot* d = dots[x][y];
            if (!d) continue;
            if (afterMerge && d->mPos == undoDotTarget->mPos) {
                d->UpdateNumLevel(undoDotTarget->numberLevel);
                changed = true;
                continue;
            }
            auto s = std::find_if(undoDotList->begin(), undoDotList->end(),
                                  [&](const SimpleDot& r) { return r.mPos == d->mPos; });
            if (s == undoDotList->end()) continue;
            // Everything from this row up moves one row higher; the top tile leaves the board.
            for (int h = cellSizeY - 1; h >= y; --h) {
                Dot* t = dots[x][h];
                if (!t) continue;
                const bool top = h == cellSizeY - 1;
                t->mPos = {static_cast<float>(x), static_cast<float>(h + (top ? 2 : 1))};
                t->UpdatePos(w, nullptr, top);
                dots[x][h] = nullptr;
                if (!top) dots[x][h + 1] = t;
            }
            Dot* back = NewDot(s->numberLevel, x, y, afterMerge ? from : CellPosition(x, y));
            if (back) {
                if (afterMerge) {
                    // Out of the merged tile, from beneath the others.
                    back->LowSiblingIndex();
                    back->UpdatePos(w, nullptr, false);
                } else {
                    back->PlayBornScale(w);
                }
                dots[x][y] = back;
            }
            changed = true;
        }
        if (changed) w += 0.1f;
    }
    onScoreAdded(undoScore);
    ClearUndo();
    PayTip(RewardScriptableObject::UndoKey);
    return true;
}

void Game::PayTip(const char* key) {
    RewardScriptableObject* tips = RewardScriptableObject::instance;
    if (!tips) return;
    GameUser::Instance->SaveLastGameData({{key, tips->Count(key) - 1}});
}

void Game::ClearTipStatus() {
    const bool wasOn = tipStatus != TIPSTATUS::NONE;
    tipStatus = TIPSTATUS::NONE;
    for (auto& column : dots)
        for (Dot* d : column)
            if (d) d->StopTip();
    if (wasOn) onTipStatusCleared();
}

void Game::ClearUndo() {
    undoDotList.reset();
    undoDotTarget.reset();
    undoScore = 0;
}

// ---- guided first game ----------------------------------------------------------------------

void Game::GuideFill() {
    guideMvTime = 0;
    needGuideHand = true;
    int step = GameUser::Instance->guideStep;
    if (step >= 4) return;
    int hx = cellSizeX / 2, hy = cellSizeY / 2;
    auto place = [&](int level, int x, int y, bool atFront) {
        // Boards too small for a scripted tile simply leave it out.
        if (!OnBoard(x, y)) return;
        Dot* d = NewDot(level, x, y, CellPosition(x, y));
        if (!d) return;
        dots[x][y] = d;
        if (atFront) {
            guideDot.insert(guideDot.begin(), d);
        } else {
            guideDot.push_back(d);
        }
    };
    switch (step) {
        case 0: {
            int c = hx + (cellSizeX % 2) - 1;
            place(0, c, hy + 1, false);
            place(0, c, hy, false);
            break;
        }
        case 1:
            GuideDotClear();
            place(0, hx - 1, hy, false);
            place(0, hx, hy, false);
            place(1, hx + 1, hy, false);
            break;
        case 2: {
            GuideDotClear();
            int first = cellSizeX > 5 ? 1 : 0;
            for (int x = first; x < first + 4; ++x) place(0, x, hy, false);
            break;
        }
        default:
            GuideDotClear();
            // Made from the right, each put in front, so the hand still runs left to right.
            place(2, cellSizeX - 1, hy, true);
            place(1, cellSizeX - 2, hy, true);
            place(0, cellSizeX - 3, hy, true);
            place(0, cellSizeX - 4, hy, true);
            place(0, cellSizeX - 5, hy, true);
            break;
    }
}

void Game::GuideDotClear() {
    while (!guideDot.empty()) {
        if (Dot* d = guideDot.front()) {
            int x = static_cast<int>(d->mPos.x), y = static_cast<int>(d->mPos.y);
            if (DotAt(x, y) == d) dots[x][y] = nullptr;
            d->Clear(false);
        }
        guideDot.erase(guideDot.begin());
    }
}
