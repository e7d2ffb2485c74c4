// Resident memory on the result screen after a game: the built-in player plays GAMES games
// (default 1) in a window at normal speed, the program then stays on the result screen for
// LINGER seconds (default 5) with no input, and prints its resident memory and its peak.
//   bench_after_game [--games N] [--linger SECONDS] [--seed S]
// Compare with the peak of bench_bare_sdl (bench/after-game.sh does).
#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "app/GameComponents.h"
#include "app/GameInfo.h"
#include "engine/ProcessMemory.h"
#include "engine/Runtime.h"
#include "engine/sdl/FontChain.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/TreeRenderer.h"
#include "screens/AutoPlayer.h"

namespace {

// Resident KiB by kind of mapping: the heap, other anonymous memory, and files (libraries).
std::map<std::string, long> ResidentByKind() {
    std::ifstream in("/proc/self/smaps");
    std::string line, kind;
    std::map<std::string, long> out;
    while (std::getline(in, line)) {
        if (line.find('-') < line.find(' ') && std::isxdigit(static_cast<unsigned char>(line[0]))) {
            auto slash = line.find('/');
            auto bracket = line.find('[');
            kind = slash != std::string::npos     ? "files"
                   : bracket != std::string::npos ? line.substr(bracket)
                                                  : "anon";
        } else if (line.rfind("Rss:", 0) == 0) {
            out[kind] += std::atol(line.c_str() + 4);
        }
    }
    return out;
}

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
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
        const long peakInPlay = engine::ProcessStatusKilobytes("VmHWM");
        const long atEnd = engine::ProcessStatusKilobytes("VmRSS");
        const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(linger * 1000);
        const double cpu0 = CpuSeconds();
        while (SDL_GetTicks64() < until && app.Step()) {
        }
        const double cpuShare = (CpuSeconds() - cpu0) / std::max(linger, 0.001) * 100;
        engine::sdl::TreeRenderer& d = *app.drawer();
        std::printf(
            "result_screen cpu_percent=%.2f sprite_texture_kb=%zu kept_pixel_kb=%zu textures=%zu texts=%zu "
            "font_sizes=%d",
            cpuShare, d.sprites().textureBytes() / 1024, d.sprites().keptPixelBytes() / 1024,
            d.sprites().textureCount(), d.texts().size(), d.fonts().openSizes());
        for (const auto& [kind, kb] : ResidentByKind()) std::printf(" %s_kb=%ld", kind.c_str(), kb);
        // The heap's blocks in use and free (free ones inside its pages, not yet handed back).
        const struct mallinfo2 mi = mallinfo2();
        std::printf(" malloc_in_use_kb=%zu malloc_mapped_kb=%zu malloc_free_kb=%zu", mi.uordblks / 1024,
                    mi.hblkhd / 1024, mi.fordblks / 1024);
        std::printf("\n");
        std::printf(
            "after_game games=%d problem=\"%s\" rss_at_end_kb=%ld rss_after_linger_kb=%ld hwm_kb=%ld "
            "memory_returns=%d\n",
            player->gamesPlayed(), player->problem().c_str(), atEnd, engine::ProcessStatusKilobytes("VmRSS"),
            peakInPlay, app.memoryReturns());
        status = app.Finish();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
