// Resident memory on the result screen after a game: the built-in player plays GAMES games
// (default 1) in a window at normal speed, the program then stays on the result screen for
// LINGER seconds (default 5) with no input, and prints its resident memory and its peak.
//   bench_after_game [--games N] [--linger SECONDS] [--seed S]
// Compare with the peak of bench_bare_sdl (bench/after-game.sh does).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/GameComponents.h"
#include "app/GameInfo.h"
#include "engine/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "screens/AutoPlayer.h"

namespace {

long StatusKilobytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    int games = 1;
    double linger = 5;
    uint32_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--games") == 0) games = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--linger") == 0) linger = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<uint32_t>(std::atol(argv[i + 1]));
    }
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("kolvina-after-game-" + std::to_string(rd()));
    engine::sdl::SdlAppConfig cfg;
    cfg.app = KolvinaInfo();
    cfg.app.resourceRoot = KOLVINA_RESOURCE_DIR;
    cfg.resourceRoot = KOLVINA_RESOURCE_DIR;
    cfg.options.dataDir = dir.string();
    cfg.registerComponents = RegisterGameComponents;
    cfg.onRuntimeReady = [seed](engine::Runtime& rt) { AutoPlayer::MakeReplayable(rt, seed); };
    engine::sdl::SdlApp app(std::move(cfg));
    int status = app.Start();
    if (status == 0) {
        AutoPlayer* player = AutoPlayer::Create(app.runtime().tree(), {games, seed});
        while (!player->finished()) {
            player->BeforeFrame();
            if (!app.Step()) break;
        }
        const long peakInPlay = StatusKilobytes("VmHWM:");
        const long atEnd = StatusKilobytes("VmRSS:");
        const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(linger * 1000);
        while (SDL_GetTicks64() < until && app.Step()) {
        }
        std::printf(
            "after_game games=%d problem=\"%s\" rss_at_end_kb=%ld rss_after_linger_kb=%ld hwm_kb=%ld "
            "memory_returns=%d\n",
            player->gamesPlayed(), player->problem().c_str(), atEnd, StatusKilobytes("VmRSS:"), peakInPlay,
            app.memoryReturns());
        status = app.Finish();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
