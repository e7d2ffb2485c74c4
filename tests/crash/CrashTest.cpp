// A child process saves the player record and the three tip counts in a tight loop, each round
// with values derived from a counter; the parent kills it with SIGKILL at random moments. After
// each kill the store must open, the guard must accept the record, the record must be exactly one
// that was written, no reported save may be missing, and the tip counts must be from the record's
// round or the one before it (they are written after the record, light, remove, undo).
//
//   test_crash [--dir FOLDER] [--kills N] [--seed S] [--max-delay-ms M]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "KillOptions.h"
#include "TestOptions.h"
#include "engine/core/Runtime.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "persistence/GameUser.h"
#include "persistence/PersistenceComponents.h"
#include "persistence/RewardScriptableObject.h"
#include "persistence/Storage.h"

namespace {

// Round i's record. The counter is its bestRecord, so any record names the round it claims to be.
GameUser RecordOf(int64_t i) {
    GameUser u;
    u.guideStep =
        static_cast<int32_t>(i % (GameUser::kGuideSteps + 1));  // a step beyond would read as the last
    u.alreadyRate = i % 2 == 1;
    u.bestRecord = i;
    u.nowTheme = static_cast<int32_t>(i % 4);
    u.forceTheme = i % 3 == 0;
    u.forceChristmas = i % 5 == 0;
    u.lastGames.resize(static_cast<size_t>(i % 43));
    for (size_t k = 0; k < u.lastGames.size(); ++k) u.lastGames[k] = static_cast<int32_t>((i * 7 + k) % 13);
    u.lastTime = static_cast<float>(i) * 0.25f;
    u.lastRecord = i * 10;
    u.dateStr = "round " + std::to_string(i);
    u.lastTipTimes = static_cast<int32_t>(i % 5);
    u.lastTipTimeCount = i * 1000;
    u.isNewGame = i % 2 == 0;
    return u;
}

// Round i's tip counts (light, remove, undo); round -1 is the fresh install.
std::array<int32_t, 3> TipsOf(int64_t i) {
    auto n = static_cast<int32_t>(i + 1);
    return {n, 2 * n, 3 * n};
}

struct Scene {
    explicit Scene(const std::filesystem::path& file) : rt(Options(file)) {
        RegisterPersistenceComponents();
        rt.tree().InstantiateJson(
            {{"name", "Reward"}, {"components", {{{"type", "RewardScriptableObject"}}}}});
        Storage::Init(Storage::FixedSalt());
    }
    static engine::RuntimeOptions Options(const std::filesystem::path& file) {
        engine::RuntimeOptions o = TestOptions();
        o.prefs = Open(file);
        return o;
    }
    static std::unique_ptr<engine::PreferenceStore> Open(const std::filesystem::path& file) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(file, &error);
        if (!store) {
            std::fprintf(stderr, "crash test: %s\n", error.c_str());
            std::_Exit(3);
        }
        return store;
    }
    std::array<int32_t, 3> Tips() const {
        RewardScriptableObject* inv = RewardScriptableObject::instance;
        return {inv->tipLightCount(), inv->tipRemoveCount(), inv->tipUndoCount()};
    }
    engine::Runtime rt{TestOptions()};
};

void WriteTips(const std::array<int32_t, 3>& t) {
    RewardScriptableObject* inv = RewardScriptableObject::instance;
    inv->SetTipLightCount(t[0]);
    inv->SetTipRemoveCount(t[1]);
    inv->SetTipUndoCount(t[2]);
}

// The child: continues from the stored round and reports every finished round on fd.
[[noreturn]] void Writer(const std::filesystem::path& file, int fd) {
    Scene scene(file);
    *GameUser::Instance = GameUser{};
    GameUser::ReadFromLocal();
    int64_t i = GameUser::Instance->bestRecord;
    // A kill may have cut the last round's tips short; finish them before going on.
    if (i >= 0) WriteTips(TipsOf(i));
    while (true) {
        ++i;
        *GameUser::Instance = RecordOf(i);
        GameUser::Save();
        WriteTips(TipsOf(i));
        if (write(fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) std::_Exit(4);
    }
}

// Reads the child's reports until the deadline; keeps the highest finished round.
void DrainUntil(int fd, std::chrono::steady_clock::time_point deadline, int64_t& reported) {
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready <= 0) return;
        int64_t buf[512];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return;
        for (ssize_t k = 0; k < n / static_cast<ssize_t>(sizeof(int64_t)); ++k)
            if (buf[k] > reported) reported = buf[k];
    }
}

}  // namespace

int main(int argc, char** argv) {
    KillOptions o;
    o.dir = std::filesystem::temp_directory_path() / "kolvina-crash";
    o.kills = 250;
    o.maxDelayMs = 30;
    o.seed = static_cast<uint32_t>(std::random_device{}());
    if (!o.Parse(argc, argv)) {
        std::fprintf(stderr, "usage: test_crash [--dir FOLDER] [--kills N] [--seed S] [--max-delay-ms M]\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::remove_all(o.dir, ec);
    std::filesystem::create_directories(o.dir);
    const auto file = o.dir / "prefs.sqlite3";
    std::printf("seed %u, store %s\n", o.seed, file.c_str());
    std::mt19937 rng(o.seed);
    std::uniform_int_distribution<int> delayUs(0, o.maxDelayMs * 1000);

    int64_t known = -1;     // highest round known to be stored (reported finished, or read back)
    int64_t finished = -1;  // highest round the child reported finished, tips included
    int kills = 0, lost = 0, progressed = 0;
    auto lose = [&](const char* what, int64_t round) {
        ++lost;
        std::printf("kill %d: %s (round %lld, known %lld)\n", kills, what, static_cast<long long>(round),
                    static_cast<long long>(known));
    };

    for (int k = 0; k < o.kills; ++k) {
        int fd = -1;
        const pid_t child = StartChild(fd, [&](int out) { Writer(file, out); });
        if (child < 0) return 5;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs(rng));
        int64_t reported = finished;
        DrainUntil(fd, deadline, reported);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        DrainUntil(fd, std::chrono::steady_clock::now(), reported);
        close(fd);
        ++kills;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            std::printf("kill %d: the writer ended by itself (status %d)\n", kills, status);
            ++lost;
            break;
        }
        if (reported > finished) {
            finished = reported;
            ++progressed;
        }
        if (finished > known) known = finished;

        Scene scene(file);
        *GameUser::Instance = GameUser{};
        bool found = GameUser::ReadFromLocal();
        auto tips = scene.Tips();
        if (!found) {
            if (known >= 0)
                lose("record missing or rejected by the guard", -1);
            else if (tips != TipsOf(-1))
                lose("tip counts without a record", -1);
            continue;
        }
        int64_t round = GameUser::Instance->bestRecord;
        if (round < 0 || !(*GameUser::Instance == RecordOf(round))) {
            lose("record is not one that was written", round);
            continue;
        }
        // At most the one round after the last known one can have been stored unreported.
        if (round < known || round > known + 1) {
            lose("record is from the wrong round", round);
            continue;
        }
        // Tips: exactly the round's once it was reported finished; otherwise the new values are a
        // prefix (light, remove, undo) over the previous round's.
        auto now = TipsOf(round), before = TipsOf(round - 1);
        bool tipsOk = true;
        if (round <= finished) {
            tipsOk = tips == now;
        } else {
            bool seenOld = false;
            for (size_t t = 0; t < 3; ++t) {
                if (tips[t] == now[t] && !seenOld) continue;
                if (tips[t] == before[t]) {
                    seenOld = true;
                    continue;
                }
                tipsOk = false;
            }
        }
        if (!tipsOk) {
            lose("tip counts are from no written round", round);
            continue;
        }
        known = round;
    }

    std::printf("rounds with progress: %d, last round stored: %lld\n", progressed,
                static_cast<long long>(known));
    std::printf("kills: %d, records lost: %d\n", kills, lost);
    if (progressed == 0) {
        std::printf("the writer never finished a round: nothing was tested\n");
        return 1;
    }
    return lost == 0 && kills >= o.kills ? 0 : 1;
}
