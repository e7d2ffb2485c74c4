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
#include "services/ads/AdPlaceholder.h"

using engine::Vec2;
using engine::Vec3;

Game::Game() = default;

void Game::Load(const nlohmann::json& data) {
    if (data.contains("offset")) {
        const auto& o = data.at("offset");
        offset = {o.at(0).get<float>(), o.at(1).get<float>()};
    }
    // The ranges are in DataShape, which the tree checks before Load.
    cellHeight = data.value("cellHeight", cellHeight);
    // Without its views the board would deal an empty board, end at once and save that over the
    // unfinished game; without links no chain would ever merge. So each view is built once here,
    // out of sight, and a template that does not build stops the scene.
    engine::Tree& tree = engine::rt().tree();
    struct View {
        const char* name;
        const char* what;
        bool (*made)(engine::Node&);
    };
    const View views[] = {
        {Res::GAME_DOT, "tile", [](engine::Node& n) { return n.GetComponent<Dot>() != nullptr; }},
        {Res::GAME_LINE, "link", [](engine::Node& n) { return n.GetComponent<Line>() != nullptr; }},
    };
    // A view template that holds a board of its own would probe itself without end.
    static thread_local bool probing = false;
    if (probing) throw std::runtime_error("Game: a board inside a tile or link template");
    struct Probing {
        Probing() { probing = true; }
        ~Probing() { probing = false; }
    } const guard;
    for (const View& v : views) {
        if (!engine::rt().resources().LoadTemplate(v.name))
            throw std::runtime_error(std::string("Game: the template ") + v.name +
                                     " is missing or not valid JSON");
        engine::Node* probe = tree.CreateNode("templateProbe");
        probe->SetActive(false);
        engine::Node* built = tree.Instantiate(v.name, probe);
        const bool ok = built && v.made(*built);
        const std::string why = tree.lastBuildError();
        probe->Destroy();
        if (!ok)
            throw std::runtime_error(std::string("Game: the template ") + v.name + " does not build a " +
                                     v.what + " view" + (why.empty() ? std::string() : ": " + why));
    }
}

void Game::OnCreate() {
    main.Register(this);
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

void Game::GameInit(int64_t extraLevel) {
    GameClear(false);
    // A closing wave of the previous game must not end this one.
    CancelInvoke("GameFinish");
    extraLevel_ = extraLevel;
    state.nowMaxLv = 3;
    holdTouchTim = 0;
    touchTime = 0;
    state.status = PLAYSTATUS::RUN;
    ComputeGeometry(screenSize.x > 0 && screenSize.y > 0 ? screenSize : tree().root().Size());
    state.Reset(cellSizeX, cellSizeY);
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
    // A board without a player record (a scene with no screen root) has no guide to follow.
    isGuide = user && user->guideStep < 4;
    if (isGuide && !GuideFits()) {
        // The scripted boards need 5 columns and 3 rows: a smaller board starts the normal game
        // for good, so that it is saved like every later one.
        user->guideStep = 4;
        user->Store();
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
    state.ClearCells();
    ClearLine(isRemove, -1);
}

void Game::FillDots(bool firstFill) {
    static const std::vector<int32_t> kNoSavedBoard;
    const std::vector<int32_t>& saved = user ? user->lastGames : kNoSavedBoard;
    auto newLevel = [&](int x, int y) {
        int level = engine::rt().random().Range(0, NewLevelCeiling());
        if (firstFill) {
            const size_t i = static_cast<size_t>(x) * static_cast<size_t>(cellSizeY) + static_cast<size_t>(y);
            if (i < saved.size()) {
                // A level outside 0..61 would overflow the tile number or the colour index.
                level = std::clamp(static_cast<int>(saved[i]), 0, kMaxLevel);
                if (level > state.nowMaxLv) state.nowMaxLv = level;
            }
        }
        return level;
    };
    // A new tile starts above the board, each of a column one row higher than the one before.
    auto place = [&](const BoardState::FillMove& m) {
        const Vec2 z = m.x % 2 == 0 ? zeroOddPos : zeroEvenPos;
        Dot* d = NewDot(m.level, m.x, m.y,
                        z + Vec2{cellWidth * static_cast<float>(m.x),
                                 cellHeight * static_cast<float>(cellSizeY + m.above)});
        if (d) ViewAt(m.x, m.y) = d;
        return d != nullptr;
    };
    auto moved = [&](const BoardState::FillMove& m) {
        Dot* d = nullptr;
        if (m.fromY) {
            d = ViewAt(m.x, *m.fromY);
            ViewAt(m.x, *m.fromY) = nullptr;
            PutView(d, m.x, m.y);
        } else {
            d = ViewAt(m.x, m.y);
        }
        if (d) d->UpdatePos(static_cast<float>(m.order) * 0.1f, nullptr, false);
    };
    const int maxMoves = state.Fill(newLevel, place, moved);
    holdTouchTim += 0.12f + 0.1f * static_cast<float>(maxMoves);
}

void Game::PutView(Dot* d, int x, int y) {
    ViewAt(x, y) = d;
    if (d) d->mPos = {static_cast<float>(x), static_cast<float>(y)};
}

template <typename View>
View* Game::TakeView(std::deque<engine::ComponentRef<View>>& pool, const char* templateName,
                     engine::Node* parent) {
    if (!parent) parent = &node();
    View* v = nullptr;
    while (!v && !pool.empty()) {  // a pooled view may have been destroyed since
        v = pool.front();
        pool.pop_front();
    }
    if (!v) {
        engine::Node* n = tree().Instantiate(templateName, parent);
        if (!n) return nullptr;
        v = n->GetComponent<View>();
        if (!v) {
            n->Destroy();
            return nullptr;
        }
    }
    v->SetBoard(this);
    engine::Node& n = v->node();
    n.SetParent(parent);
    n.SetLocalPosition({0, 0, 0});
    n.localScale = Vec3::One();
    return v;
}

Dot* Game::NewDot(int numberLevel, int x, int y, Vec2 startPos) {
    Dot* d = TakeView(cacheDots, Res::GAME_DOT, dotsParent.get());
    if (!d) return nullptr;
    d->UpdateNumLevel(numberLevel);
    engine::Node& n = d->node();
    d->mPos = {static_cast<float>(x), static_cast<float>(y)};
    n.anchoredPosition = startPos;
    d->UpdatePos(0, nullptr, false);
    n.SetActive(true);
    return d;
}

// A tile pooled twice would be handed out for two cells at once, hence the search before it is
// added.
void Game::RecycleDot(Dot* dot) {
    if (std::find(cacheDots.begin(), cacheDots.end(), dot) == cacheDots.end()) cacheDots.push_back(dot);
}

void Game::SetCellLevel(int x, int y, int level) {
    Dot* d = DotAt(x, y);
    if (!d) return;
    d->UpdateNumLevel(level);
    state.SetLevel(x, y, level);
}

bool Game::ViewsInStep() const {
    for (int x = 0; x < cellSizeX; ++x)
        for (int y = 0; y < cellSizeY; ++y) {
            const Dot* d = DotAt(x, y);
            const int level = state.LevelAt(x, y);
            if (d ? level != d->numberLevel || d->mPos != Vec2{static_cast<float>(x), static_cast<float>(y)}
                  : level != BoardState::kEmpty)
                return false;
        }
    return true;
}

// ---- chain and merge ------------------------------------------------------------------------

std::string Game::ChainSound(int n) {
    std::string name = Res::SFX_DOT_HEAD;
    // Runs from 1 to 14 and starts over: n = 13 gives 14 and n = 14 gives 1 again.
    name += std::to_string(n % 14 + 1);
    return name;
}

void Game::StartTouch(Vec2 pos) {
    touchTime = static_cast<float>(engine::rt().clock().unscaledTime());
    onTouchStarted();
    if (state.tipStatus == TIPSTATUS::REMOVE) return;
    ClearLine(false, -1);
    int x, y;
    if (!CellUnder(pos, x, y)) return;
    Dot* d = DotAt(x, y);
    if (!d) return;
    needGuideHand = false;
    d->PlayWave(0);
    Line* l = NewLine(d);
    if (!l) return;
    l->targetPos = pos;
    linkLines.push_back(l);
    chainCells_.push_back({x, y});
    nowLinkLv = state.LevelAt(x, y);
    maxLinkLv = MaxLinkLevel(nowLinkLv, 1);
    PlayEffect(ChainSound(0));
}

void Game::HoldTouch(Vec2 pos) {
    if (state.tipStatus == TIPSTATUS::REMOVE || linkLines.empty()) return;
    int x, y;
    Dot* t = nullptr;
    if (CellUnder(pos, x, y)) t = DotAt(x, y);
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
        const int level = state.LevelAt(x, y);
        if (t != lastDot && CanLink(level, nowLinkLv, maxLinkLv) &&
            state.AreNeighbours(chainCells_.back(), {x, y})) {
            t->PlayWave(0);
            last->linkDots.push_back(t);
            if (Line* l = NewLine(t)) {
                linkLines.push_back(l);
                chainCells_.push_back({x, y});
            }
            nowLinkLv = level;
            maxLinkLv = MaxLinkLevel(nowLinkLv, 2);  // the chain holds two tiles at least now
            PlayEffect(ChainSound(static_cast<int>(linkLines.size())));
        }
    }
    linkLines.back()->targetPos = pos;
}

void Game::EndTouch(Vec2 pos) {
    if (state.tipStatus == TIPSTATUS::REMOVE) {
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
    const Cell at = chainCells_.back();
    holdTouchTim += 0.1f;
    if (!isGuide) {
        state.undoDotTarget = SimpleDot(state.LevelAt(at), at);
        state.undoDotList.emplace();
    }
    int64_t sum = BoardState::NumberOfLevel(state.LevelAt(at));
    PlayEffect(Res::SFX_PAGE_FLIP);
    for (size_t i = 0; i + 1 < linkLines.size(); ++i) {
        Dot* t = linkLines[i]->linkDots.front();
        if (!t) continue;
        const Cell c = chainCells_[i];
        const int level = state.LevelAt(c);
        if (!isGuide) state.undoDotList->emplace_back(level, c);
        if (DotAt(c.x, c.y) == t) {
            ViewAt(c.x, c.y) = nullptr;
            state.ClearCell(c.x, c.y);
        }
        t->mPos = target->mPos;
        t->UpdatePos(0, &target->node(), false);
        // Saturates instead of wrapping: tiles never pass level 61 (2^62).
        sum = BoardState::AddSaturated(sum, BoardState::NumberOfLevel(level));
    }
    const int level = MergeLevel(sum);
    target->UpdateNumLevel(level);
    state.SetLevel(at, level);
    if (level > state.nowMaxLv) {
        state.nowMaxLv = level;
        target->PlayTipScale(0, false, 1.5f);
        PlayEffect(Res::SFX_NEW_LEVEL);
        onNewTopLevel(state.nowMaxLv);
    }
    if (isGuide) {
        // The guide runs only with a player record (GameInit).
        user->guideStep += 1;
        if (user->guideStep <= 3) {
            Invoke("GuideFill", 1.0f, [this] { GuideFill(); });
        } else {
            needGuideHand = false;
            isGuide = false;
            onGuideHand(false, {0, 0});
            user->Store();
            PlayEffect(Res::SFX_PAGE_FLIP_MORE);
        }
        if (isGuide) return;
    }
    state.score = BoardState::AddSaturated(state.score, sum);
    state.moves += 1;
    onScoreAdded(sum);
    state.undoScore = -sum;
    FillDots(false);
    if (state.tipStatus == TIPSTATUS::LIGHT) ClearTipStatus();
}

Line* Game::NewLine(Dot* lDot) {
    Line* l = TakeView(cacheLines, Res::GAME_LINE, linesParent.get());
    if (!l) return nullptr;
    l->UpdateNumLevel(lDot->numberLevel);
    engine::Node& n = l->node();
    l->linkDots.push_back(lDot);
    n.SetActive(true);
    lDot->ShowChained(true);
    // The bars lie across the chain's tiles, and their numbers must stay readable on top.
    node().labelsOnTop = true;
    return l;
}

void Game::RecycleLine(Line* line) {
    if (std::find(cacheLines.begin(), cacheLines.end(), line) == cacheLines.end()) cacheLines.push_back(line);
}

void Game::ClearLine(bool isRemove, int maxNum) {
    while (!linkLines.empty() && maxNum != 0) {
        Line* l = linkLines.back();
        linkLines.pop_back();
        if (chainCells_.size() > linkLines.size()) chainCells_.resize(linkLines.size());
        if (l && !l->linkDots.empty())
            if (Dot* own = l->linkDots.front()) own->ShowChained(false);
        if (l) l->Clear(isRemove);
        --maxNum;
    }
    // Without bars every number is drawn with its own tile: a tile sliding under another, or
    // one grown over its neighbours, never shows its digits on another tile's body.
    if (linkLines.empty()) node().labelsOnTop = false;
}

// ---- end of game and revive -----------------------------------------------------------------

void Game::CheckEnd() {
    if (HasMoveLeft()) return;
    // No move left: a wave of pulses back and forth across the rows, then the end.
    int n = 0;
    for (int y = 0; y < cellSizeY; ++y) {
        for (int i = 0; i < cellSizeX; ++i) {
            int x = y % 2 == 0 ? i : cellSizeX - 1 - i;
            if (Dot* d = DotAt(x, y)) d->PlayTipScale(static_cast<float>(n) * 0.02f, false, 1.5f);
            ++n;
        }
    }
    Invoke("GameFinish", static_cast<float>(cellSizeX * cellSizeY) * 0.02f + 0.36f, [this] { GameFinish(); });
}

bool Game::IsSettling() const {
    return holdTouchTim > 0 || IsInvoking("GameFinish") || IsInvoking("GuideFill");
}

void Game::GameFinish() {
    state.status = PLAYSTATUS::STOP;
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
    state.ClearCells();
    // Same back-and-forth order as the closing wave: consecutive cells are always neighbours.
    for (int y = 0; y < cellSizeY; ++y) {
        for (int x = 0; x < cellSizeX; ++x) {
            size_t i = static_cast<size_t>(y * cellSizeX + (y % 2 == 0 ? x : cellSizeX - 1 - x));
            if (i >= all.size()) continue;
            Dot* d = all[i];
            PutView(d, x, y);
            state.SetLevel(x, y, d->numberLevel);
            d->UpdatePos(0, nullptr, false);
        }
    }
    state.status = PLAYSTATUS::RUN;
    holdTouchTim = 0.2f;
}

// ---- touch and frame loop -------------------------------------------------------------------

void Game::OnTouched(int /*index*/, TouchBaseType touchType, Vec3 touchPos) {
    if (holdTouchTim > 0 || state.status != PLAYSTATUS::RUN) return;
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

void Game::OnFrame() {
    // Under a full-screen ad the game stands still, as a phone's does in the background.
    if (state.status == PLAYSTATUS::RUN && !ads::AdPlaceholder::AnyOpen())
        state.playTime += engine::rt().clock().deltaTime();
    FrameStep();
}

void Game::FrameStep() {
    const engine::Clock& clock = engine::rt().clock();
    float dt = clock.deltaTime();
    float udt = clock.unscaledDeltaTime();
    if (holdTouchTim > 0) {
        holdTouchTim -= dt;
        if (holdTouchTim <= 0) {
            // Zeroed before the callbacks, so that they see the move as over and any hold they
            // start is kept. A touch polled later in this same frame is accepted.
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
    // Shares 1.6 seconds among the tiles. With 4 tiles s is 0.4; at 0.5 i is 2 and f is 0.25, a
    // quarter of the way from the second tile to the third. Past 1.2 i reaches 4 and the hand
    // starts over.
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
    if (isGuide || state.status != PLAYSTATUS::RUN || state.tipStatus != TIPSTATUS::NONE) return false;
    state.tipStatus = TIPSTATUS::LIGHT;
    std::vector<bool> lit(static_cast<size_t>(cellSizeX) * static_cast<size_t>(cellSizeY));
    auto light = [&](int x, int y) {
        const size_t i = static_cast<size_t>(x) * static_cast<size_t>(cellSizeY) + static_cast<size_t>(y);
        if (lit[i]) return;
        lit[i] = true;
        if (Dot* d = DotAt(x, y)) d->PlayTipScale(0, true, 1.12f);
    };
    for (int x = 0; x < cellSizeX; ++x) {
        for (int y = 0; y < cellSizeY; ++y) {
            const int level = state.LevelAt(x, y);
            if (level == BoardState::kEmpty) continue;
            for (int k = 0; k < 6; ++k) {
                int nx, ny;
                if (!state.Neighbour(x, y, k, nx, ny) || state.LevelAt(nx, ny) != level) continue;
                light(x, y);
                light(nx, ny);
            }
        }
    }
    return true;
}

bool Game::TipRemove() {
    if (isGuide || state.status != PLAYSTATUS::RUN || state.tipStatus == TIPSTATUS::REMOVE) return false;
    state.tipStatus = TIPSTATUS::REMOVE;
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
    Dot* d = DotAt(x, y);
    if (!d) return;
    AudioSystem::PlayOneShotEffect(Res::SFX_BTN);
    state.undoDotTarget.reset();
    state.undoDotList = std::vector<SimpleDot>{SimpleDot(state.LevelAt(x, y), {x, y})};
    state.undoScore = 0;
    holdTouchTim = 0.2f;
    ClearTipStatus();
    d->PlayGoneScale(0);
    ViewAt(x, y) = nullptr;
    state.ClearCell(x, y);
    FillDots(false);
    PayTip(RewardScriptableObject::RemoveKey);
    onRemoveFinished();
}

bool Game::TipUndo() {
    if (!state.undoDotList) return false;
    float w = 0;
    const std::optional<SimpleDot> merged = state.undoDotTarget;
    const std::vector<SimpleDot>& taken = *state.undoDotList;
    const Vec2 from = merged ? CellPosition(merged->mPos.x, merged->mPos.y) : Vec2{};
    for (int x = 0; x < cellSizeX; ++x) {
        bool changed = false;
        for (int y = 0; y < cellSizeY; ++y) {
            Dot* d = DotAt(x, y);
            if (!d) continue;
            const Cell cell{x, y};
            if (merged && cell == merged->mPos) {
                d->UpdateNumLevel(merged->numberLevel);
                state.SetLevel(cell, merged->numberLevel);
                changed = true;
                continue;
            }
            auto s =
                std::find_if(taken.begin(), taken.end(), [&](const SimpleDot& r) { return r.mPos == cell; });
            if (s == taken.end()) continue;
            // Everything from this row up moves one row higher; the top tile leaves the board.
            for (int h = cellSizeY - 1; h >= y; --h) {
                Dot* t = DotAt(x, h);
                if (!t) continue;
                const bool top = h == cellSizeY - 1;
                t->mPos = {static_cast<float>(x), static_cast<float>(h + (top ? 2 : 1))};
                t->UpdatePos(w, nullptr, top);
                ViewAt(x, h) = nullptr;
                const int level = state.LevelAt(x, h);
                state.ClearCell(x, h);
                if (!top) {
                    ViewAt(x, h + 1) = t;
                    state.SetLevel(x, h + 1, level);
                }
            }
            Dot* back = NewDot(s->numberLevel, x, y, merged ? from : CellPosition(x, y));
            if (back) {
                if (merged) {
                    // Out of the merged tile, from beneath the others.
                    back->LowSiblingIndex();
                    back->UpdatePos(w, nullptr, false);
                } else {
                    back->PlayBornScale(w);
                }
                ViewAt(x, y) = back;
                state.SetLevel(x, y, s->numberLevel);
            }
            changed = true;
        }
        if (changed) w += 0.1f;
    }
    state.score = BoardState::AddSaturated(state.score, state.undoScore);
    if (state.moves > 0) state.moves -= 1;
    onScoreAdded(state.undoScore);
    ClearUndo();
    PayTip(RewardScriptableObject::UndoKey);
    return true;
}

void Game::PayTip(const char* key) {
    if (!tips || !user) return;
    user->SaveLastGameData(state, {{key, tips->Count(key) - 1}});
}

void Game::ClearTipStatus() {
    const bool wasOn = state.tipStatus != TIPSTATUS::NONE;
    state.tipStatus = TIPSTATUS::NONE;
    for (auto& column : dots)
        for (Dot* d : column)
            if (d) d->StopTip();
    if (wasOn) onTipStatusCleared();
}

void Game::ClearUndo() {
    state.undoDotList.reset();
    state.undoDotTarget.reset();
    state.undoScore = 0;
}

// ---- guided first game ----------------------------------------------------------------------

void Game::GuideFill() {
    guideMvTime = 0;
    needGuideHand = true;
    int step = user ? user->guideStep : 4;
    if (step >= 4) return;
    int hx = cellSizeX / 2, hy = cellSizeY / 2;
    auto place = [&](int level, int x, int y, bool atFront) {
        // Boards too small for a scripted tile simply leave it out.
        if (!OnBoard(x, y)) return;
        Dot* d = NewDot(level, x, y, CellPosition(x, y));
        if (!d) return;
        ViewAt(x, y) = d;
        state.SetLevel(x, y, level);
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
    // The keys' cursor waits on the tile the step starts from, not on an empty cell.
    Cursor* c = cursor.get();
    if (c && !c->holding && !guideDot.empty())
        if (const Dot* first = guideDot.front())
            c->PlaceOn(static_cast<int>(first->mPos.x), static_cast<int>(first->mPos.y));
}

void Game::GuideDotClear() {
    while (!guideDot.empty()) {
        if (Dot* d = guideDot.front()) {
            // The view's own cell: a guide tile may have slid into another as it merged.
            const int x = static_cast<int>(d->mPos.x), y = static_cast<int>(d->mPos.y);
            if (DotAt(x, y) == d) {
                ViewAt(x, y) = nullptr;
                state.ClearCell(x, y);
            }
            d->Clear(false);
        }
        guideDot.erase(guideDot.begin());
    }
}

engine::JsonShape Game::DataShape() const {
    using S = engine::JsonShape;
    // A board sized from these must be finite and of a few cells at most per screen: 0 divides by
    // zero, a tiny height makes millions of cells.
    return S::Object({
        {"offset",
         S::Checked("two numbers of 0 or more",
                    [](const nlohmann::json& v, const std::string& path) -> std::optional<S::Problem> {
                        static const S pair = S::Numbers(2, 2);
                        static const S part = S::Number(0);
                        if (auto p = pair.Check(v, path)) return S::Problem{path, "two numbers of 0 or more"};
                        for (size_t i = 0; i < 2; ++i)
                            if (part.Check(v.at(i))) return S::Problem{S::Below(path, i), part.Expected()};
                        return std::nullopt;
                    })},
        {"cellHeight", S::Number(10, 10000)},
    });
}
