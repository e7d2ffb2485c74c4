// Long runs of the built-in player in one process, to find leaks and crashes: games headless on
// the fixed step, or games in a window (SDL's offscreen video and the software renderer, so every
// frame is drawn and the drawing caches fill and age as on screen), as fast as the machine goes.
// At chosen games it prints the resident memory and the sizes of the pools and caches, and at the
// end whether memory grew by less than the limit between the first and the last checkpoint and
// whether the pools stayed bounded. Status 0 when everything held, 1 when not.
//
//   test_soak --headless-games 1000 [--seed S] [--dir D]    checkpoints at games 10, 100, 1000
//   test_soak --window-games 100 [--seed S] [--dir D]       checkpoints at games 10, 100
//
// Memory growth is measured from game 100 (headless) or game 10 (window) to the last game.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "app/GameInfo.h"
#include "board/Game.h"
#include "engine/base/ProcessMemory.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/TreeRenderer.h"
#include "screens/AutoPlayer.h"
#include "services/AudioSystem.h"
#include "services/DesktopBridgePlatform.h"

namespace {

constexpr long kGrowthLimitKb = 2048;
constexpr float kStep = 1.0f / 60;

struct Figures {
    int game = 0;
    long rssKb = 0, peakKb = 0;
    int nodes = 0, shownComponents = 0, tileViews = 0, linkViews = 0, tilePool = 0, linkPool = 0;
    int sounds = 0, tweens = 0, recordedSounds = -1;
    long textures = -1, texts = -1;  // the window's drawing caches
};

Figures Measure(engine::sdl::SdlApp& app, int game) {
    engine::Runtime& rt = app.runtime();
    Figures f;
    f.game = game;
    f.rssKb = engine::ProcessStatusKilobytes("VmRSS");
    f.peakKb = engine::ProcessStatusKilobytes("VmHWM");
    f.nodes = rt.tree().NodeCount();
    f.shownComponents = rt.tree().ShownComponentCount();
    if (Game* g = Game::main) {
        if (engine::Node* n = g->dotsParent.get()) f.tileViews = n->childCount();
        if (engine::Node* n = g->linesParent.get()) f.linkViews = n->childCount();
        f.tilePool = static_cast<int>(g->cacheDots.size());
        f.linkPool = static_cast<int>(g->cacheLines.size());
    }
    f.sounds = static_cast<int>(AudioSystem::instance->sfxs.size());
    f.tweens = rt.tweens().ActiveCount();
    if (auto* rec = dynamic_cast<engine::RecordingAudio*>(&rt.audio()))
        f.recordedSounds = static_cast<int>(rec->played().size());
    if (engine::sdl::TreeRenderer* d = app.drawer(); d && app.window()) {
        f.textures = static_cast<long>(d->sprites().textureCount());
        f.texts = static_cast<long>(d->texts().size());
    }
    return f;
}

void Print(const Figures& f) {
    std::printf(
        "  at game %4d: rss %ld kB, peak %ld kB, nodes %d, shown components %d, tile views %d (pool %d), "
        "link views %d (pool %d), sound nodes %d, tweens %d",
        f.game, f.rssKb, f.peakKb, f.nodes, f.shownComponents, f.tileViews, f.tilePool, f.linkViews,
        f.linkPool, f.sounds, f.tweens);
    if (f.recordedSounds >= 0) std::printf(", recorded sounds %d", f.recordedSounds);
    if (f.textures >= 0) std::printf(", sprite textures %ld, text textures %ld", f.textures, f.texts);
    std::printf("\n");
    std::fflush(stdout);
}

struct Run {
    bool window = false;
    int games = 0;
    uint32_t seed = 7;
    std::filesystem::path dir;
};

int Soak(const Run& run) {
    std::error_code ec;
    std::filesystem::remove_all(run.dir, ec);
    std::filesystem::create_directories(run.dir, ec);
    if (run.window) {
        // Never a real screen: SDL's offscreen video, drawn by the software renderer.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    engine::sdl::SdlAppConfig config;
    config.app = KolvinaInfo();
    config.resourceRoot = KOLVINA_RESOURCE_DIR;
    config.options.headless = !run.window;
    config.options.dataDir = run.dir.string();
    config.options.lang = "en";
    if (run.window) {
        config.options.windowW = 360;
        config.options.windowH = 640;
    }
    config.registerComponents = RegisterGameComponents;
    const uint32_t seed = run.seed;
    config.onRuntimeReady = [seed](engine::Runtime& rt) {
        com::tarvel::DesktopBridgePlatform::SetDesktopLocale("en");
        AutoPlayer::MakeReplayable(rt, seed);
    };
    engine::sdl::SdlApp app(std::move(config));
    if (int status = app.Start()) return status;

    const std::vector<int> checkpoints =
        run.window ? std::vector<int>{10, run.games} : std::vector<int>{10, 100, run.games};
    const int growthFrom = run.window ? 10 : 100;
    std::vector<Figures> figures;
    AutoPlayer* player = AutoPlayer::Create(app.runtime().tree(), {run.games, run.seed});
    engine::Subscription reportSub = player->onGameEnd.Add([&](const AutoPlayer::GameReport& r) {
        for (int c : checkpoints)
            if (r.index == c && (figures.empty() || figures.back().game != c)) {
                figures.push_back(Measure(app, r.index));
                std::printf("  %s\n", AutoPlayer::GameLine(r).c_str());
                Print(figures.back());
            }
    });
    std::printf("soak %s: %d games, seed %u\n",
                run.window ? "window (offscreen, software renderer)" : "headless", run.games, run.seed);
    std::fflush(stdout);

    const auto started = std::chrono::steady_clock::now();
    bool ended = false;
    while (!player->finished() && !ended) {
        player->BeforeFrame();
        if (!run.window) {
            ended = !app.Step();
            continue;
        }
        // As the window's own frame, on the fixed step and without waiting for the display.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        app.runtime().RunFrame(kStep, [&app] {
            engine::sdl::TreeRenderer* d = app.drawer();
            d->NextFrame();
            SDL_SetRenderDrawColor(app.renderer(), 0, 0, 0, 255);
            SDL_RenderClear(app.renderer());
            d->Draw(app.runtime().tree(), app.viewport());
            SDL_RenderPresent(app.renderer());
        });
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double gameSeconds = app.runtime().clock().unscaledTime();
    const bool stuck = player->stuck();
    const std::string problem = player->problem();
    const int played = player->gamesPlayed();
    reportSub.Reset();
    const int status = app.Finish();

    std::printf("  %d games in %.0f s (%.0f s of game time)\n", played, seconds, gameSeconds);
    bool ok = status == 0 && !stuck && played == run.games;
    if (stuck) std::printf("  the player gave up: %s\n", problem.c_str());
    const Figures* from = nullptr;
    for (const Figures& f : figures)
        if (f.game == growthFrom) from = &f;
    if (from && !figures.empty() && figures.back().game > from->game) {
        const Figures& to = figures.back();
        const long growth = to.rssKb - from->rssKb;
        std::printf("  resident memory from game %d to game %d: %+ld kB (limit %ld kB)\n", from->game,
                    to.game, growth, kGrowthLimitKb);
        if (growth >= kGrowthLimitKb) ok = false;
        // The pools and caches may settle, never keep growing: no more nodes or views than at the
        // first checkpoint, give or take what one screen holds.
        const bool bounded = to.nodes <= from->nodes + 50 && to.tileViews <= from->tileViews + 10 &&
                             to.linkViews <= from->linkViews + 10 && to.sounds <= from->sounds + 20 &&
                             to.tweens <= from->tweens + 50 &&
                             (to.textures < 0 || to.textures <= from->textures + 50) &&
                             (to.texts < 0 || to.texts <= from->texts + 50);
        std::printf("  pools and caches %s\n", bounded ? "bounded" : "GREW");
        if (!bounded) ok = false;
    } else {
        ok = false;
    }
    std::printf("  result: %s\n", ok ? "pass" : "FAIL");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Run run;
    run.dir = std::filesystem::temp_directory_path() / "kolvina-soak";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--headless-games") {
            run.games = std::atoi(value.c_str());
        } else if (flag == "--window-games") {
            run.window = true;
            run.games = std::atoi(value.c_str());
        } else if (flag == "--seed") {
            run.seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (flag == "--dir") {
            run.dir = value;
        } else {
            std::fprintf(stderr, "unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (run.games < (run.window ? 11 : 101)) {
        std::fprintf(
            stderr,
            "usage: %s --headless-games N (N > 100) | --window-games N (N > 10) [--seed S] [--dir D]\n",
            argv[0]);
        return 2;
    }
    return Soak(run);
}
