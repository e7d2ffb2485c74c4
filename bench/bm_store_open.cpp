// Opening the preference store as the game does at every start, on disk: a sound store is
// checked, its entries read (each alone, or sharing one snapshot) and one written, then closed (heap_kb: what
// the open store holds on the heap); a file that is not a database is moved aside and a fresh store made in
// its place.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// As many entries as the start-up readers look up (six guarded entries and their digests).
constexpr int kEntries = 12;

struct BenchFolder {
    explicit BenchFolder(const std::string& name)
        : dir(fs::temp_directory_path() / ("kolvina-bench-" + name + "-" + std::to_string(getpid()))) {
        fs::create_directories(dir);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    fs::path dir;
};

std::string Key(int i) { return "key_" + std::to_string(i); }

void BM_OpenSoundStore(benchmark::State& state) {
    BenchFolder folder("open-sound");
    const fs::path file = folder.dir / "preferences.sqlite";
    {
        auto store = engine::SqlitePreferenceStore::Open(file);
        if (!store) {
            state.SkipWithError("cannot make the store");
            return;
        }
        for (int i = 0; i < kEntries; ++i) store->SetString(Key(i), std::string(200, 'v'));
    }
    {
        const size_t before = mallinfo2().uordblks;
        auto store = engine::SqlitePreferenceStore::Open(file);
        for (int i = 0; i < kEntries; ++i) benchmark::DoNotOptimize(store->GetString(Key(i)));
        state.counters["heap_kb"] = static_cast<double>(mallinfo2().uordblks - before) / 1024.0;
    }
    const bool shared = state.range(0) != 0;
    int round = 0;
    for (auto _ : state) {
        auto store = engine::SqlitePreferenceStore::Open(file);
        if (shared) store->BeginReads();
        for (int i = 0; i < kEntries; ++i) benchmark::DoNotOptimize(store->GetString(Key(i)));
        if (shared) store->EndReads();
        store->SetInt("round", ++round);
    }
}
// shared:1 reads in one snapshot, as the game's start does; shared:0 takes the lock for each.
BENCHMARK(BM_OpenSoundStore)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OpenDamagedStore(benchmark::State& state) {
    BenchFolder folder("open-damaged");
    const fs::path file = folder.dir / "preferences.sqlite";
    const std::string garbage(4096, 'z');
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& e : fs::directory_iterator(folder.dir)) fs::remove(e.path());
        std::ofstream(file, std::ios::binary) << garbage;
        state.ResumeTiming();
        auto store = engine::SqlitePreferenceStore::Open(file);
        if (!store) {
            state.SkipWithError("the damaged file was not replaced");
            return;
        }
        store->SetInt("round", 1);
    }
}
BENCHMARK(BM_OpenDamagedStore)->Unit(benchmark::kMicrosecond);

}  // namespace
