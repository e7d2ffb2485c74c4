// A child process plays moves through the real board (the main scene, headless, on the SQLite
// store): merges, and now and then a light, remove or undo tip from the game screen's buttons,
// with a tip granted when one kind runs out. It announces each action and reports each settled
// one; the parent kills it with SIGKILL at random moments and, after each kill, checks the store
// as the next start reads it: SQLite's integrity check passes, every guarded entry verifies, the
// saved game is that of the last reported move or the one announced after it (settled and saved,
// but killed before it could be reported), and the tip counts are those that go with that game
// (else they are "out of step"). Each child continues the saved game.
//
//   test_crash_board [--dir FOLDER] [--kills N] [--seed S] [--max-delay-ms M]
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "KillOptions.h"
#include "TestOptions.h"
#include "app/GameComponents.h"
#include "board/Game.h"
#include "board/views/Dot.h"
#include "engine/core/Runtime.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "persistence/Storage.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/UIManager.h"
#include "services/InitScript.h"

namespace {

namespace fs = std::filesystem;

enum class Action : int32_t { None, Merge, Light, Remove, Undo, Grant };

struct Counts {
    int32_t light = 0, remove = 0, undo = 0;
    bool operator==(const Counts&) const = default;
};

// What a child sends: a report after each settled move (the score, the board and the tips it
// saved), or before an action the action it starts and the tip counts it will leave.
struct Move {
    bool announce = false;  // an action about to start, not a report
    Action action = Action::None;
    int64_t score = 0;
    uint64_t board = 0;  // hash of the levels, column by column
    bool over = false;   // the game ended and the saved game was cleared
    bool stuck = false;  // no move is left on this board: the game ends next
    Counts tips;         // a report: the counts now; an announcement: the counts after it
    float time = 0;      // a report: the play time of the game as last saved, which tells its saves apart
};

Counts StoredCounts(const engine::PreferenceStore& prefs) {
    return {prefs.GetInt(RewardScriptableObject::LightKey, 0),
            prefs.GetInt(RewardScriptableObject::RemoveKey, 0),
            prefs.GetInt(RewardScriptableObject::UndoKey, 0)};
}

uint64_t Hash(const std::vector<int32_t>& levels) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t v : levels) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    return h;
}

std::unique_ptr<engine::PreferenceStore> OpenStore(const fs::path& file) {
    std::string error;
    auto store = engine::SqlitePreferenceStore::Open(file, &error);
    if (!store) {
        std::fprintf(stderr, "board crash test: %s\n", error.c_str());
        std::_Exit(3);
    }
    return store;
}

// The child: the main scene on the game screen, one merge after another until the game ends.
[[noreturn]] void Player(const fs::path& file, int fd, uint32_t seed) {
    RegisterGameComponents();
    engine::RuntimeOptions o = TestOptions();
    o.prefs = OpenStore(file);
    o.platform.dataPath = (file.parent_path() / "data").string();
    engine::Runtime rt(std::move(o));
    InitScript::InitAll();
    if (GameUser::Instance->guideStep < 4) {
        GameUser::Instance->guideStep = 4;  // the guided boards are not saved games
        GameUser::Save();
    }
    if (!rt.tree().Instantiate("scenes/main")) std::_Exit(6);
    rt.random().InitState(seed);
    UIManager* ui = UIManager::selfInstance;
    ui->menuPanel->node().SetActive(false);
    ui->gamePanel->node().SetActive(true);
    Game& game = *Game::main;
    GamePanel& panel = *ui->gamePanel;
    auto settle = [&] {
        for (int i = 0; i < 600 && game.holdTouchTim > 0; ++i) rt.RunFrame(1.0f / 60);
        rt.RunFrame(1.0f / 60);
    };
    RewardScriptableObject& tips = *RewardScriptableObject::instance;
    auto counts = [&] { return Counts{tips.tipLightCount(), tips.tipRemoveCount(), tips.tipUndoCount()}; };
    auto send = [&](const Move& m) {
        if (write(fd, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) std::_Exit(4);
    };
    auto report = [&](bool over) {
        send(Move{false, Action::None, panel.targetScore(), Hash(game.CellLevels()), over,
                  !game.HasMoveLeft(), counts(), GameUser::Instance->lastTime});
    };
    auto announce = [&](Action a, Counts after) { send(Move{true, a, 0, 0, false, false, after}); };
    std::mt19937 choose(seed);
    settle();
    report(false);  // the restored or freshly dealt board, as it was saved on coming to rest
    while (true) {
        // A frame between actions: each action's save has a later play time than the one before.
        rt.RunFrame(1.0f / 60);
        // The first pair of equal neighbours makes the move.
        int ax = -1, ay = -1, bx = -1, by = -1;
        for (int x = 0; x < game.cellSizeX && ax < 0; ++x)
            for (int y = 0; y < game.cellSizeY && ax < 0; ++y)
                for (int k = 0; k < 6 && ax < 0; ++k) {
                    int nx, ny;
                    Dot* d = game.dots[x][y];
                    Dot* n = game.Neighbour(x, y, k, nx, ny) ? game.dots[nx][ny].get() : nullptr;
                    if (d && n && d->numberLevel == n->numberLevel) ax = x, ay = y, bx = nx, by = ny;
                }
        if (ax < 0) {
            GameUser::Instance->ClearLastGameData();
            GameUser::Save();
            report(true);
            std::_Exit(0);
        }
        Counts now = counts();
        // A kind that ran out is granted one, as a rewarded video would.
        if (now.light <= 0 || now.remove <= 0 || now.undo <= 0) {
            int32_t* kind = now.light <= 0 ? &now.light : now.remove <= 0 ? &now.remove : &now.undo;
            *kind += 1;
            announce(Action::Grant, now);
            tips.SetTipLightCount(now.light);
            tips.SetTipRemoveCount(now.remove);
            tips.SetTipUndoCount(now.undo);
            report(false);
            continue;
        }
        const int roll = static_cast<int>(choose() % 20);
        if (roll == 0 && game.state.tipStatus == TIPSTATUS::NONE) {
            announce(Action::Light, {now.light - 1, now.remove, now.undo});
            panel.OnLight();
            report(false);
            continue;
        }
        if (roll <= 3) {
            announce(Action::Remove, {now.light, now.remove - 1, now.undo});
            panel.OnRemove();
            const int x = static_cast<int>(choose() % static_cast<uint32_t>(game.cellSizeX));
            const int y = static_cast<int>(choose() % static_cast<uint32_t>(game.cellSizeY));
            // On the cell, not where its tile is drawn: one still falling could be drawn over
            // no cell, the tap would choose nothing and the next merge would remove a tile instead.
            const engine::Vec2 at = game.CellPosition(x, y);
            game.StartTouch(at);
            game.EndTouch(at);  // a quick tap
            settle();
            report(false);
            continue;
        }
        if (roll <= 6 && game.state.undoDotList) {
            announce(Action::Undo, {now.light, now.remove, now.undo - 1});
            panel.OnUndo();
            settle();
            report(false);
            continue;
        }
        announce(Action::Merge, now);
        game.StartTouch(game.dots[ax][ay]->node().anchoredPosition);
        game.HoldTouch(game.dots[bx][by]->node().anchoredPosition);
        game.EndTouch(game.dots[bx][by]->node().anchoredPosition);
        settle();  // saved as the board comes to rest
        report(false);
    }
}

bool IntegrityOk(const fs::path& file) {
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "pragma integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            ok = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    KillOptions o;
    o.dir = fs::temp_directory_path() / "kolvina-board-crash";
    o.kills = 200;
    o.seed = 1;
    o.maxDelayMs = 400;
    if (!o.Parse(argc, argv)) {
        std::fprintf(stderr,
                     "usage: test_crash_board [--dir FOLDER] [--kills N] [--seed S] [--max-delay-ms M]\n");
        return 2;
    }
    std::error_code ec;
    fs::remove_all(o.dir, ec);
    fs::create_directories(o.dir);
    const fs::path file = o.dir / "prefs.sqlite3";
    std::mt19937 rng(o.seed);
    std::uniform_int_distribution<int> delayMs(5, o.maxDelayMs);

    Move last;     // the last move any child reported
    Move pending;  // the action announced after it, if any
    bool reported = false;
    int kills = 0, lost = 0, broken = 0, moves = 0, games = 0, tipsUsed = 0, outOfStep = 0;
    for (int k = 0; k < o.kills; ++k) {
        int fd = -1;
        // The child draws its seed from its own copy of rng: the parent's kill delays stay as they were.
        const pid_t child = StartChild(fd, [&](int out) { Player(file, out, static_cast<uint32_t>(rng())); });
        if (child < 0) return 5;
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        Move m;
        while (read(fd, &m, sizeof m) == static_cast<ssize_t>(sizeof m)) {
            if (m.announce) {
                pending = m;
                continue;
            }
            if (pending.action == Action::Light || pending.action == Action::Remove ||
                pending.action == Action::Undo)
                tipsUsed += m.tips == pending.tips ? 1 : 0;
            last = m;
            pending = Move{};
            reported = true;
            ++moves;
            games += m.over ? 1 : 0;
        }
        close(fd);
        ++kills;

        if (!IntegrityOk(file)) {
            ++broken;
            std::printf("kill %d: the store fails its integrity check\n", kills);
            continue;
        }
        engine::RuntimeOptions ro = TestOptions();
        ro.prefs = OpenStore(file);
        engine::Runtime rt(std::move(ro));
        Storage::Init(Storage::FixedSalt());
        engine::LogCapture log;  // a guarded entry that fails its check says so
        const bool read = GameUser::ReadFromLocal();
        if (log.Contains("failed its check")) {
            ++broken;
            std::printf("kill %d: a guarded entry fails its check\n", kills);
        }
        if (!reported) continue;
        if (!read) {
            ++lost;
            std::printf("kill %d: no record after %d reported moves\n", kills, moves);
            continue;
        }
        const GameUser& user = *GameUser::Instance;
        const Counts stored = StoredCounts(rt.prefs());
        // The stored game is the last reported one, or one step further: the announced action,
        // the end of the game, or after a finished game the next deal, saved and then killed
        // before it was reported. The play time tells a later save of the same board apart.
        const bool same = last.over ? user.lastGames.empty()
                                    : user.lastRecord == last.score && Hash(user.lastGames) == last.board;
        const bool sameSave = same && (last.over || user.lastTime == last.time);
        const bool finished = last.stuck && user.lastGames.empty() && user.lastRecord == 0;
        bool ahead = finished;
        if (last.over) {
            ahead = !user.lastGames.empty() && user.lastRecord == 0;
        } else if (!sameSave) {
            switch (pending.action) {
                case Action::None:  // a child saving the board it restored, before its first report
                    ahead = ahead || same;
                    break;
                case Action::Merge:
                    ahead = ahead || user.lastRecord > last.score;
                    break;
                case Action::Light:
                    ahead = ahead || same;
                    break;
                case Action::Remove:
                    ahead = ahead || user.lastRecord == last.score;
                    break;
                case Action::Undo:
                    ahead = ahead || user.lastRecord <= last.score;
                    break;
                default:
                    break;
            }
        }
        if (!sameSave && !ahead) {
            ++lost;
            std::printf(
                "kill %d: stored score %lld at %.3f s, last reported %lld at %.3f s, then action %d\n", kills,
                static_cast<long long>(user.lastRecord), user.lastTime, static_cast<long long>(last.score),
                last.time, static_cast<int>(pending.action));
        }
        // The tips go with the stored game: those of the last report, or those the announced
        // action leaves once its game is stored. A grant changes the counts alone.
        const bool tipsInStep =
            sameSave || finished || last.over
                ? stored == last.tips || (pending.action == Action::Grant && stored == pending.tips)
                : stored == (pending.action == Action::None ? last.tips : pending.tips);
        if (!tipsInStep) {
            ++outOfStep;
            std::printf("kill %d: tips out of step: stored %d/%d/%d (light/remove/undo), reported %d/%d/%d\n",
                        kills, stored.light, stored.remove, stored.undo, last.tips.light, last.tips.remove,
                        last.tips.undo);
        }
        // What is stored now is what the next child continues from.
        if (ahead)
            last = Move{false, Action::None, user.lastRecord, Hash(user.lastGames), finished, false, stored};
        last.tips = stored;
        pending = Move{};
    }
    std::printf(
        "kills: %d, moves: %d, games finished: %d, tips used: %d, moves lost beyond the last: %d, "
        "broken stores: %d, tips out of step: %d\n",
        kills, moves, games, tipsUsed, lost, broken, outOfStep);
    return lost == 0 && broken == 0 && outOfStep == 0 && kills >= o.kills && moves > 0 && tipsUsed > 0 ? 0
                                                                                                       : 1;
}
