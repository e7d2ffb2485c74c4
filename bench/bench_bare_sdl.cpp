// The yardstick for the game's start-up, memory and exit: a bare SDL program that starts the
// same SDL subsystems as kolvina, makes the same renderer choice (SDL's software renderer where
// there is no GPU, unless SDL_RENDER_DRIVER names one), opens the audio device as the game does,
// opens the same window (portrait, resizable, high-DPI), presents frames and exits.
//   bench_bare_sdl [--frames N]   (default 1)
// With KOLVINA_PRINT_STATS set it prints when its first frame was presented, when it was asked
// to close, and its resident memory and peak resident memory at the end, as kolvina does.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

static long StatusKilobytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
    return -1;
}

static long long WallNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

static bool HasGpu() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// Silence, as an idle mixer plays.
static void FillSilence(void*, Uint8* stream, int len) { std::memset(stream, 0, static_cast<size_t>(len)); }

int main(int argc, char** argv) {
    int frames = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    const bool stats = std::getenv("KOLVINA_PRINT_STATS") != nullptr;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bench_bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    int w = 540, h = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 40) {
        h = std::max(480, usable.h - 40);
        w = h * 540 / 960;
    }
    SDL_Window* window = SDL_CreateWindow("Kolvina", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* r = nullptr;
    if (!HasGpu() && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    // The game's sound device: 44.1 kHz stereo, 16-bit, 1024-sample buffers, playing from the start.
    SDL_AudioDeviceID audio = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = FillSilence;
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio) SDL_PauseAudioDevice(audio, 0);
    }
    SDL_RendererInfo info;
    bool vsync = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
                 !(info.flags & SDL_RENDERER_SOFTWARE);
    for (int f = 0; f < frames; ++f) {
        Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        if (f == 0 && stats) std::fprintf(stderr, "kolvina-stats first_present_ns=%lld\n", WallNs());
        if (!vsync) {
            double spent =
                double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
            if (spent < 1.0 / 60 - 0.001) SDL_Delay(Uint32((1.0 / 60 - spent) * 1000));
        }
    }
    if (stats) std::fprintf(stderr, "kolvina-stats close_ns=%lld\n", WallNs());
    if (stats)
        std::fprintf(stderr, "kolvina-stats frames=%d rss_kb=%ld hwm_kb=%ld\n", frames,
                     StatusKilobytes("VmRSS:"), StatusKilobytes("VmHWM:"));
    if (audio) SDL_CloseAudioDevice(audio);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
