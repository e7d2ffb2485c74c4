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
        BoardState board;
        board.Reset(7, 6);
        for (auto _ : state) {
            ++move;  // a different board each time, as after each move
            for (int i = 0; i < 42; ++i) board.SetLevel(i / 6, i % 6, static_cast<int>((i * 7 + move) % 12));
            board.score = 1000 + move;
            board.playTime = 61.5 + static_cast<double>(move);
            user.SaveLastGameData(board);
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_SaveUnfinishedGame)->Unit(benchmark::kMicrosecond);

}  // namespace
