// One save of the unfinished game on a full 7 x 6 board into the SQLite store on disk: the record
// with its 42 levels, score and time, written as one guarded entry (value and digest).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "TestOptions.h"
#include "engine/core/Runtime.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "persistence/GameUser.h"
#include "persistence/Storage.h"

namespace {

void BM_SaveUnfinishedGame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kolvina-bench-save-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        engine::RuntimeOptions o = TestOptions();
        o.prefs = engine::SqlitePreferenceStore::Open(dir / "preferences.sqlite");
        engine::Runtime rt(std::move(o));
        Storage::Init(Storage::FixedSalt());
        GameUser& user = *GameUser::Instance;
        user.guideStep = 4;
        int64_t move = 0;
        GameUser::snapshotSource = [&move]() -> std::optional<GameUser::GameSnapshot> {
            GameUser::GameSnapshot s;
            for (int i = 0; i < 42; ++i) s.levels.push_back(static_cast<int32_t>((i * 7 + move) % 12));
            s.score = 1000 + move;
            s.time = 61.5f + static_cast<float>(move);
            return s;
        };
        for (auto _ : state) {
            ++move;  // a different board each time, as after each move
            user.SaveLastGameData();
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_SaveUnfinishedGame)->Unit(benchmark::kMicrosecond);

}  // namespace
