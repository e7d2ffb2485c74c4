// The board's frame step on a full 7 x 6 board: every tile sliding, a 10-tile chain held under
// the mouse (a move event every frame), all views advanced through the per-frame list.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocCounter.h"
#include "TestOptions.h"
#include "board/Game.h"
#include "board/RegisterBoardComponents.h"
#include "board/views/Dot.h"
#include "engine/core/Runtime.h"
#include "persistence/GameUser.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/RegisterScreensComponents.h"
#include "services/RegisterServicesComponents.h"
#include "persistence/PersistenceComponents.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/InitScript.h"

namespace {

using engine::Vec2;

// The window opens on the menu; the benchmarks measure the game screen.
void StartGameScreen() {
    UIManager* ui = UIManager::selfInstance;
    if (!ui || !ui->gamePanel) return;
    if (ui->menuPanel) ui->menuPanel->node().SetActive(false);
    ui->gamePanel->node().SetActive(true);
}

// Screen pixel that lands on a board point.
Vec2 ToScreen(engine::Runtime& rt, engine::Node& board, Vec2 local) {
    Vec2 o = rt.ScreenToLocal(board, {0, 0});
    Vec2 ex = rt.ScreenToLocal(board, {1, 0}) - o;
    Vec2 ey = rt.ScreenToLocal(board, {0, 1}) - o;
    Vec2 d = local - o;
    float det = ex.x * ey.y - ex.y * ey.x;
    return {(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
}

void BM_BoardFrame(benchmark::State& state) {
    // Every type the scene names: a template naming an unknown one does not build.
    RegisterBoardComponents();
    RegisterScreensComponents();
    RegisterServicesComponents();
    RegisterPersistenceComponents();
    engine::Runtime rt{TestOptions()};
    InitScript::InitAll();
    GameUser::Instance->guideStep = 4;
    GameUser::Instance->lastGames.clear();
    rt.random().InitState(5);
    rt.tree().Instantiate("scenes/main");
    StartGameScreen();
    Game* game = Game::main;
    if (!game || game->cellSizeX != 7 || game->cellSizeY != 6) {
        state.SkipWithError("no 7 x 6 board");
        return;
    }

    // Ten equal tiles along row 0 and back along row 1; everything else distinct.
    std::vector<std::pair<int, int>> chain;
    for (int x = 0; x < 7; ++x) chain.push_back({x, 0});
    for (int x = 6; x >= 4; --x) chain.push_back({x, 1});
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 6; ++y) {
            Dot* d = game->dots[x][y];
            game->SetCellLevel(x, y, 10 + x * 6 + y);
            d->node().anchoredPosition = game->CellPosition(x, y);
            d->UpdatePos(0, nullptr, false);
        }
    for (auto [x, y] : chain) game->SetCellLevel(x, y, 0);
    game->holdTouchTim = 0;

    // Draw the chain with the mouse, one frame step per tile.
    auto step = [&] {
        rt.clock().BeginFrame(1.0f / 60);
        game->FrameStep();
        rt.input().EndFrame();
    };
    for (auto [x, y] : chain) {
        rt.input().PressMouse(ToScreen(rt, game->node(), game->CellPosition(x, y)));
        step();
    }
    if (game->linkLines.size() != chain.size()) {
        state.SkipWithError("chain not drawn");
        return;
    }

    // Every tile slides in from 400 units above its cell, restarted every 30 frames.
    auto restartSlides = [&] {
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 6; ++y) {
                Dot* d = game->dots[x][y];
                d->node().anchoredPosition = game->CellPosition(x, y) + Vec2{0, 400};
                d->UpdatePos(0, nullptr, false);
            }
    };
    restartSlides();
    for (int i = 0; i < 60; ++i) step();  // warm up: scratch buffers grown

    uint64_t before = bench::AllocCount();
    int64_t frames = 0;
    for (auto _ : state) {
        if (frames % 30 == 0) restartSlides();
        rt.clock().BeginFrame(1.0f / 60);
        game->FrameStep();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(bench::AllocCount() - before) / static_cast<double>(frames) : 0.0;
    state.counters["chain"] = static_cast<double>(game->linkLines.size());
    state.counters["listeners"] = static_cast<double>(game->onInvokeScaleUpdate.size());
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
