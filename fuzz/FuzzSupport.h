// Pieces every fuzz target shares: quiet logging, a check that stops the run with the input
// saved, and a runtime on the game's resources whose clock, date and seeds never depend on the
// machine, so that a saved input replays exactly.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "services/utils.h"

namespace fuzz {

// Rejected inputs log a line each; the fuzzer's own output stays readable.
inline void Quiet() {
    engine::SetLogSink([](engine::LogLevel, std::string_view) {});
}

// A broken promise of the code under test: says where, then libFuzzer reports the abort and saves
// the input.
inline void Require(bool ok, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "check failed at %s:%d\n", file, line);
    std::abort();
}

// A folder of this process for anything the game writes (share picture, saves), outside the repo:
// under KOLVINA_FUZZ_SCRATCH when set, else in memory when the machine has /dev/shm, since some
// targets write a file for every input. Removed at a normal exit (a crash leaves it behind).
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        std::error_code shm;
        const char* given = std::getenv("KOLVINA_FUZZ_SCRATCH");
        const std::filesystem::path base = given && *given ? std::filesystem::path(given)
                                           : std::filesystem::is_directory("/dev/shm", shm)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::filesystem::path p = base / ("kolvina-fuzz-" + std::to_string(getpid()));
        std::error_code ec;
        std::filesystem::create_directories(p, ec);
        return p;
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return true;
    }();
    (void)removedAtExit;
    return dir;
}

// The shipped resources, an in-memory store, a desktop platform on a fixed day.
inline engine::RuntimeOptions Options() {
    engine::RuntimeOptions o;
    o.resourceRoot = KOLVINA_RESOURCE_DIR;
    o.platform.desktop = true;
    o.platform.dataPath = Scratch().string();
    o.platform.persistentDataPath = (Scratch() / "phone").string();
    o.platform.dateSource = [] { return engine::LocalDate{2024, 6, 12}; };
    return o;
}

// In the current runtime: a wall clock that starts on a fixed second now and moves only with the
// runtime's frames, and fresh seeds from a fixed sequence.
inline void FixTimeAndSeeds() {
    const double start = engine::rt().clock().unscaledTime();
    utils::SetClockSource([start] { return 1718200000.0 + (engine::rt().clock().unscaledTime() - start); });
    utils::SetSeedSource([next = 7u]() mutable { return next = next * 1664525u + 1013904223u; });
}

}  // namespace fuzz
