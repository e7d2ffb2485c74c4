// Resident memory on the result screen after a game: the built-in player plays GAMES games
// (default 1) in a window at normal speed, the program then stays on the result screen for
// LINGER seconds (default 5) with no input, and prints its resident memory and its peak, and
// where the memory on that screen goes: the window's picture, each drawing cache, the sound
// samples, SQLite, the scene, the heap in use and what a trim of the heap hands back.
//   bench_after_game [--games N] [--linger SECONDS] [--seed S] [--trace SECONDS] [--quick-exit 1]
//                    [--headless 1]
// --trace prints the resident memory and the caches every SECONDS while lingering; --quick-exit
// leaves without tearing down, so a heap profiler (heaptrack) lists what the result screen holds
// as not freed. --headless plays with no window on the fixed step as fast as it can: the same
// lines in a second or two, but no figure of a window (bench/after-game.sh's smoke mode).
// bench/after-game.sh runs it with the bare SDL program's peak beside it.
#include <SDL.h>
#include <malloc.h>
#include <sqlite3.h>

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
#include "engine/base/ProcessMemory.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/FontChain.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/TreeRenderer.h"
#include "screens/AutoPlayer.h"
#include "screens/GamePanel.h"
#include "screens/UIManager.h"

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

// Starts the peak (VmHWM) over from the resident memory now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The game screen is locked: a game has just ended (its closing wave starts), or it is being left.
bool GameScreenLocked() {
    UIManager* ui = UIManager::selfInstance;
    GamePanel* game = ui ? ui->gamePanel.get() : nullptr;
    return game && game->node().activeInHierarchy() && game->isEnd;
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
    double trace = 0;
    bool quickExit = false;
    bool headless = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--trace") == 0) trace = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--quick-exit") == 0) quickExit = std::atoi(argv[i + 1]) != 0;
        if (std::strcmp(argv[i], "--headless") == 0) headless = std::atoi(argv[i + 1]) != 0;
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
    cfg.options.headless = headless;
    cfg.registerComponents = RegisterGameComponents;
    cfg.onRuntimeReady = [seed](engine::Runtime& rt) { AutoPlayer::MakeReplayable(rt, seed); };
    engine::sdl::SdlApp app(std::move(cfg));
    int status = app.Start();
    if (status == 0) {
        AutoPlayer* player = AutoPlayer::Create(app.runtime().tree(), {games, seed});
        // The peak is started over where the last game ends, so the one after it covers the
        // closing wave, the capture of the share picture and the result screen.
        long peakInPlay = 0;
        bool locked = false;
        while (!player->finished()) {
            player->BeforeFrame();
            if (!app.Step()) break;
            const bool nowLocked = GameScreenLocked();
            if (nowLocked && !locked) {
                peakInPlay = std::max(peakInPlay, engine::ProcessStatusKilobytes("VmHWM"));
                ResetPeak();
            }
            locked = nowLocked;
        }
        peakInPlay = std::max(peakInPlay, engine::ProcessStatusKilobytes("VmHWM"));
        const long atEnd = engine::ProcessStatusKilobytes("VmRSS");
        engine::sdl::TreeRenderer& d = *app.drawer();
        auto* sound = dynamic_cast<engine::sdl::SdlAudio*>(&app.runtime().audio());
        auto toKb = [](size_t bytes) { return static_cast<long>(bytes / 1024); };
        const Uint64 begin = SDL_GetTicks64();
        const Uint64 until = begin + static_cast<Uint64>(linger * 1000);
        Uint64 nextTrace = begin;
        const double cpu0 = CpuSeconds();
        while (SDL_GetTicks64() < until && app.Step()) {
            if (trace > 0 && SDL_GetTicks64() >= nextTrace) {
                nextTrace += static_cast<Uint64>(trace * 1000);
                const struct mallinfo2 mi = mallinfo2();
                std::printf(
                    "linger t=%.1f rss_kb=%ld heap_in_use_kb=%ld sprite_kb=%ld baked_kb=%ld text_kb=%ld "
                    "texts=%zu "
                    "memory_returns=%d\n",
                    static_cast<double>(SDL_GetTicks64() - begin) / 1000,
                    engine::ProcessStatusKilobytes("VmRSS"), toKb(mi.uordblks + mi.hblkhd),
                    toKb(d.sprites().textureBytes()), toKb(d.bakes().textureBytes()),
                    toKb(d.texts().textureBytes()), d.texts().size(), app.memoryReturns());
            }
        }
        const double cpuShare = (CpuSeconds() - cpu0) / std::max(linger, 0.001) * 100;
        const long afterLinger = engine::ProcessStatusKilobytes("VmRSS");
        const long peakAfterEnd = engine::ProcessStatusKilobytes("VmHWM");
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
        // Where the memory of the result screen goes. The window's picture is a surface of the
        // software renderer (a GPU one keeps it on the card); a trim hands back the free pages.
        SDL_Surface* windowPicture = nullptr;
        SDL_RendererInfo info{};
        if (app.window() && SDL_GetRendererInfo(app.renderer(), &info) == 0 &&
            (info.flags & SDL_RENDERER_SOFTWARE))
            windowPicture = SDL_GetWindowSurface(app.window());
        // SQLite's own count of its memory: 0 when it is started without one (the store turns
        // the count off).
        sqlite3_int64 sqliteNow = 0, sqlitePeak = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &sqliteNow, &sqlitePeak, 0);
        std::printf(
            "breakdown window_picture_kb=%ld sprite_textures_kb=%ld sprite_kept_pixels_kb=%ld "
            "baked_copies_kb=%ld text_textures_kb=%ld "
            "sound_samples_kb=%ld sqlite_kb=%ld nodes=%d heap_in_use_kb=%ld heap_free_kb=%ld",
            windowPicture
                ? toKb(static_cast<size_t>(windowPicture->pitch) * static_cast<size_t>(windowPicture->h))
                : 0L,
            toKb(d.sprites().textureBytes()), toKb(d.sprites().keptPixelBytes()),
            toKb(d.bakes().textureBytes()), toKb(d.texts().textureBytes()),
            sound ? toKb(sound->decodedBytes()) : 0L, toKb(static_cast<size_t>(sqliteNow)),
            app.runtime().tree().NodeCount(), toKb(mi.uordblks + mi.hblkhd), toKb(mi.fordblks));
        malloc_trim(0);
        std::printf(" trim_returns_kb=%ld\n", afterLinger - engine::ProcessStatusKilobytes("VmRSS"));
        std::printf(
            "after_game games=%d problem=\"%s\" rss_at_end_kb=%ld rss_after_linger_kb=%ld hwm_kb=%ld "
            "hwm_after_end_kb=%ld memory_returns=%d\n",
            player->gamesPlayed(), player->problem().c_str(), atEnd, afterLinger, peakInPlay, peakAfterEnd,
            app.memoryReturns());
        std::fflush(stdout);
        if (quickExit) std::_Exit(0);
        status = app.Finish();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
