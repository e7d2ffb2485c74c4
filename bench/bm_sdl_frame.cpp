// Update plus draw of the game scene with a full board: a chain held and every tile sliding,
// drawn by the software renderer at 540 x 960. Reports the median and 99th percentile frame
// against the 16.7 ms budget. Then the draw alone of a full board at two window sizes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "app/GameComponents.h"
#include "app/GameInfo.h"
#include "board/Game.h"
#include "board/RegisterBoardComponents.h"
#include "board/views/Dot.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/TreeRenderer.h"
#include "persistence/GameUser.h"
#include "persistence/PersistenceComponents.h"
#include "screens/MenuPanel.h"
#include "screens/RegisterScreensComponents.h"
#include "services/RegisterServicesComponents.h"

namespace {

// Outside the festive days, so that the figures do not change with the calendar.
constexpr engine::LocalDate kBenchDate{2026, 3, 2};

// The game started on a fresh data folder on kBenchDate; finished, and its folder removed, when
// the benchmark is done with it whichever way it returns.
class BenchGame {
  public:
    explicit BenchGame(engine::sdl::SdlAppConfig cfg) {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("kolvina-bench-" + std::to_string(rd()));
        cfg.app = KolvinaInfo();
        cfg.options.dataDir = dir_.string();
        cfg.options.date = kBenchDate;
        cfg.registerComponents = RegisterGameComponents;
        app_ = std::make_unique<engine::sdl::SdlApp>(std::move(cfg));
        started_ = app_->Start() == 0 && Game::main;
    }
    ~BenchGame() {
        if (started_) app_->Finish();
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool started() const { return started_; }
    engine::sdl::SdlApp& app() { return *app_; }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::sdl::SdlApp> app_;
    bool started_ = false;
};

// The p-th fraction of sorted frame times, in ms.
double Percentile(const std::vector<double>& sorted, double p) {
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, size_t(p * sorted.size()))];
}

void BM_BoardFrameDraw(benchmark::State& state) {
    engine::sdl::SdlAppConfig cfg;
    cfg.options.headless = true;  // software renderer on a 540 x 960 surface
    BenchGame game(std::move(cfg));
    if (!game.started()) {
        state.SkipWithError("the game did not start");
        return;
    }
    engine::sdl::SdlApp& app = game.app();
    engine::Runtime& rt = app.runtime();
    auto frame = [&] {
        rt.RunFrame(1.0f / 60, [&] {
            SDL_SetRenderDrawColor(app.renderer(), 0, 0, 0, 255);
            SDL_RenderClear(app.renderer());
            app.drawer()->NextFrame();
            app.drawer()->Draw(rt.tree(), app.viewport());
        });
    };
    for (int i = 0; i < 30; ++i) frame();
    // Past the guided boards: a full board of random tiles, on the game screen the menu opens.
    GameUser::Instance->guideStep = 4;
    if (MenuPanel* menu = MenuPanel::instance) menu->OnStart();
    frame();
    Game& g = *Game::main;
    for (int i = 0; i < 120; ++i) frame();
    // A chain of three along the first column.
    for (int y = 0; y < 3 && y < g.cellSizeY; ++y) g.SetCellLevel(0, y, 0);
    g.holdTouchTim = 0;
    g.StartTouch(g.CellPosition(0, 0));
    g.HoldTouch(g.CellPosition(0, 1));
    g.HoldTouch(g.CellPosition(0, 2));

    std::vector<Dot*> dots;
    for (auto& column : g.dots)
        for (Dot* d : column)
            if (d) dots.push_back(d);
    std::vector<double> ms;
    int64_t frames = 0, moving = 0;
    for (auto _ : state) {
        if (frames % 20 == 0)
            for (Dot* d : dots) d->node().anchoredPosition.y += 60;  // knocked up, they slide back
        std::vector<engine::Vec2> before;
        before.reserve(dots.size());
        for (Dot* d : dots) before.push_back(d->node().anchoredPosition);
        auto t0 = std::chrono::steady_clock::now();
        frame();
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        for (size_t i = 0; i < dots.size(); ++i)
            moving += dots[i]->node().anchoredPosition == before[i] ? 0 : 1;
        ++frames;
    }
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) { return Percentile(ms, p); };
    state.counters["tiles"] = static_cast<double>(dots.size());
    state.counters["links"] = static_cast<double>(g.linkLines.size());
    state.counters["moving_tiles"] = frames ? static_cast<double>(moving) / frames : 0;
    state.counters["median_ms"] = pct(0.5);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["median_of_budget"] = pct(0.5) / (1000.0 / 60);
    state.counters["p99_of_budget"] = pct(0.99) / (1000.0 / 60);
}
BENCHMARK(BM_BoardFrameDraw)->Iterations(600)->Unit(benchmark::kMillisecond);

// The draw alone of the game screen with a full board and a chain of ten tiles held, by the
// software renderer into a window of w x h pixels (SDL's offscreen driver), presented. Whole:
// every frame drawn whole, as after a change everywhere. Else one tile a frame nudged up and the
// one before put back, drawn as the game draws it: only where the picture changed. Reports the
// median and 99th percentile, and the share of the window drawn.
void BoardDraw(benchmark::State& state, bool whole) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::sdl::SdlAppConfig cfg;
    cfg.options.windowW = static_cast<int>(state.range(0));
    cfg.options.windowH = static_cast<int>(state.range(1));
    BenchGame game(std::move(cfg));
    if (!game.started()) {
        state.SkipWithError("the game did not start");
        return;
    }
    engine::sdl::SdlApp& app = game.app();
    engine::Runtime& rt = app.runtime();
    SDL_Renderer* r = app.renderer();
    int64_t drawn = 0;
    auto draw = [&] {
        // As the game's loop: no clear under a backdrop that covers the window.
        if (!app.drawer()->coversWindow()) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
        }
        app.drawer()->NextFrame();
        if (whole) app.drawer()->RedrawWhole();
        app.drawer()->Draw(rt.tree(), app.viewport());
        drawn += app.drawer()->drawnArea();
        SDL_RenderPresent(r);
    };
    auto frame = [&] { rt.RunFrame(1.0f / 60, draw); };
    for (int i = 0; i < 30; ++i) frame();
    GameUser::Instance->guideStep = 4;
    if (MenuPanel* menu = MenuPanel::instance) menu->OnStart();
    for (int i = 0; i < 180; ++i) frame();
    Game& g = *Game::main;
    // Ten neighbouring cells from the corner, each step to the first neighbour not yet taken;
    // made one level and chained through the board's touch path.
    std::vector<std::pair<int, int>> path{{0, 0}};
    while (path.size() < 10) {
        auto [x, y] = path.back();
        bool stepped = false;
        for (int k = 0; k < 6 && !stepped; ++k) {
            int nx = 0, ny = 0;
            if (!g.Neighbour(x, y, k, nx, ny) || !g.DotAt(nx, ny)) continue;
            if (std::find(path.begin(), path.end(), std::make_pair(nx, ny)) != path.end()) continue;
            path.emplace_back(nx, ny);
            stepped = true;
        }
        if (!stepped) break;
    }
    for (auto [x, y] : path) g.SetCellLevel(x, y, 0);
    for (int i = 0; i < 60; ++i) frame();
    g.holdTouchTim = 0;
    g.StartTouch(g.CellPosition(path[0].first, path[0].second));
    for (size_t i = 1; i < path.size(); ++i) g.HoldTouch(g.CellPosition(path[i].first, path[i].second));
    for (int i = 0; i < 60; ++i) frame();  // the chain's lines and waves settle
    if (g.linkLines.size() != 10) {
        state.SkipWithError("the chain of ten was not made");
        return;
    }
    std::vector<Dot*> dots;
    for (auto& column : g.dots)
        for (Dot* d : column)
            if (d) dots.push_back(d);
    size_t nudged = 0;
    auto nudge = [&] {
        if (whole) return;
        dots[nudged]->node().anchoredPosition.y -= 12;
        nudged = (nudged + 1) % dots.size();
        dots[nudged]->node().anchoredPosition.y += 12;
    };
    dots[nudged]->node().anchoredPosition.y += whole ? 0 : 12;
    for (int i = 0; i < 10; ++i) draw();  // every size rasterised at this window size
    drawn = 0;

    std::vector<double> ms;
    for (auto _ : state) {
        nudge();
        auto t0 = std::chrono::steady_clock::now();
        draw();
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) { return Percentile(ms, p); };
    int tiles = 0;
    for (auto& column : g.dots)
        for (Dot* d : column) tiles += d ? 1 : 0;
    state.counters["tiles"] = tiles;
    state.counters["links"] = static_cast<double>(g.linkLines.size());
    state.counters["median_ms"] = pct(0.5);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["baked_kb"] = static_cast<double>(app.drawer()->bakes().textureBytes()) / 1024;
    state.counters["drawn_share"] =
        ms.empty()
            ? 0
            : static_cast<double>(drawn) / (static_cast<double>(ms.size()) * state.range(0) * state.range(1));
}
void BM_FullBoardDraw(benchmark::State& state) { BoardDraw(state, true); }
void BM_BoardChangeDraw(benchmark::State& state) { BoardDraw(state, false); }
BENCHMARK(BM_FullBoardDraw)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Args({3840, 2160})
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardChangeDraw)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
