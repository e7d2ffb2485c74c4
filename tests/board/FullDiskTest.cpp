// A disk that fills up in the middle of a game: the store stays whole and keeps the last save that
// fitted, the game screen says once that the progress cannot be saved, the log holds a line or two
// however many moves fail, and the first settled move after room comes back is kept. On a small
// disk that stands in for SQLite's system layer, and on a real small file system where the test
// may mount one.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../persistence/TempDir.h"
#include "BoardFixture.h"
#include "SmallDisk.h"
#include "engine/base/Log.h"
#include "persistence/SaveStatus.h"

namespace {

namespace fs = std::filesystem;

// A folder on a disk that can be filled up and emptied again.
class Disk {
  public:
    virtual ~Disk() = default;
    virtual fs::path folder() const = 0;
    // No room left for any file to grow.
    virtual void Fill() = 0;
    virtual void Empty() = 0;
};

class StandInDisk : public Disk {
  public:
    fs::path folder() const override { return dir_.path(); }
    void Fill() override { disk_.SetRoom(0); }
    void Empty() override { disk_.SetRoom(kRoom); }

  private:
    static constexpr int64_t kRoom = 1 << 20;
    TempDir dir_;
    SmallDisk disk_{kRoom};
};

// A tmpfs of 512 KB, filled by a file that takes every page left.
class MountedDisk : public Disk {
  public:
    // nullptr, with the reason, where mounts are not allowed (not root, a container, CI).
    static std::unique_ptr<MountedDisk> Mount(std::string* why) {
        auto disk = std::unique_ptr<MountedDisk>(new MountedDisk);
        if (mount("kolvina-test", disk->dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") !=
            0) {
            *why = std::strerror(errno);
            return nullptr;
        }
        disk->mounted_ = true;
        return disk;
    }
    ~MountedDisk() override {
        if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
    }
    fs::path folder() const override { return dir_.path(); }
    void Fill() override {
        const int fd = open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::vector<char> page(4096, 'x');
        while (write(fd, page.data(), page.size()) > 0) {
        }
        const int err = errno;
        close(fd);
        ASSERT_EQ(err, ENOSPC) << std::strerror(err);
    }
    void Empty() override { fs::remove(Filler()); }

  private:
    MountedDisk() = default;
    fs::path Filler() const { return dir_.path() / "filler"; }
    TempDir dir_;
    bool mounted_ = false;
};

struct Stored {
    std::string integrity;
    std::optional<GameUser> record;
};

// What another program finds in the file now: its check, and the record it holds.
Stored StoredIn(const fs::path& file) {
    Stored out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        auto first = [db](const char* sql) {
            sqlite3_stmt* s = nullptr;
            std::string text;
            if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
                if (const unsigned char* t = sqlite3_column_text(s, 0))
                    text = reinterpret_cast<const char*>(t);
            sqlite3_finalize(s);
            return text;
        };
        out.integrity = first("PRAGMA integrity_check");
        out.record = GameUser::FromJson(first("SELECT text FROM prefs WHERE key = 'key_useInfo'"));
    }
    sqlite3_close(db);
    return out;
}

class FullDiskTest : public BoardFixture {
  protected:
    // Merges two tiles and waits for the board to settle, which saves the game; two more that
    // match keep the game from ending.
    void Move() {
        Place({{{0, 0}, 0}, {{1, 0}, 0}, {{3, 0}, 0}, {{4, 0}, 0}});
        DragAndRelease({{0, 0}, {1, 0}});
        RunSeconds(game->holdTouchTim + 0.1f);
    }
    bool Told() const {
        engine::Node* n = panel->txtSaveFailed.get();
        return n && n->activeInHierarchy();
    }
    std::string ToldText() const {
        engine::Node* n = panel->txtSaveFailed.get();
        auto* l = n ? n->GetComponent<engine::Label>() : nullptr;
        return l ? l->text : "";
    }

    void PlayThroughAFullDisk(Disk& disk) {
        const fs::path file = disk.folder() / "prefs.sqlite3";
        BootOptions o;
        o.prefsFile = file;
        Boot(o);
        if (HasFatalFailure()) return;
        Move();
        const int64_t kept = panel->targetScore();
        ASSERT_GT(kept, 0);
        ASSERT_EQ(StoredIn(file).record.value_or(GameUser{}).lastRecord, kept);
        std::vector<bool> said;
        engine::Subscription sub =
            SaveStatus::Instance->onChanged.Add([&said](bool f) { said.push_back(f); });

        // A pause copies the log into the file and empties it; then the disk fills up.
        rt->prefs().Flush();
        disk.Fill();
        if (HasFatalFailure()) return;
        {
            engine::LogCapture log;
            for (int i = 0; i < 6; ++i) {
                Move();
                EXPECT_TRUE(Told()) << "after move " << i;
            }
            EXPECT_GT(panel->targetScore(), kept);
            EXPECT_EQ(said, std::vector<bool>{true});
            EXPECT_NE(ToldText().find("disk space"), std::string::npos) << ToldText();
            EXPECT_LE(log.Lines(), 2) << log.Text();
            EXPECT_TRUE(log.Contains("full")) << log.Text();
        }
        // Whole, with the last save that fitted.
        Stored full = StoredIn(file);
        EXPECT_EQ(full.integrity, "ok");
        EXPECT_EQ(full.record.value_or(GameUser{}).lastRecord, kept);

        // Room again: the next settled move is kept, and the line goes.
        disk.Empty();
        Move();
        const int64_t now = panel->targetScore();
        EXPECT_EQ(StoredIn(file).record.value_or(GameUser{}).lastRecord, now);
        EXPECT_FALSE(Told());
        EXPECT_EQ(said, (std::vector<bool>{true, false}));
        sub.Reset();

        // And the next start finds it.
        rt.reset();
        Stored after = StoredIn(file);
        EXPECT_EQ(after.integrity, "ok");
        EXPECT_EQ(after.record.value_or(GameUser{}).lastRecord, now);
    }
};

TEST_F(FullDiskTest, TheStoreStaysWholeTheScreenSaysSoOnceAndTheNextMoveAfterRoomComesBackIsKept) {
    {
        SCOPED_TRACE("a small disk under SQLite");
        StandInDisk disk;
        PlayThroughAFullDisk(disk);
        rt.reset();
    }
    std::string why;
    auto mounted = MountedDisk::Mount(&why);
    if (!mounted) {
        std::printf("no tmpfs could be mounted here (%s): the real small file system is not tried\n",
                    why.c_str());
        return;
    }
    SCOPED_TRACE("a tmpfs of 512 KB");
    PlayThroughAFullDisk(*mounted);
    rt.reset();
}

// Before the pause screen shows, what the game saved is in the store's file and the log is empty:
// the room it took is the disk's again.
TEST_F(FullDiskTest, ThePauseButtonLeavesTheLogCopiedIntoTheFile) {
    TempDir dir;
    BootOptions o;
    o.prefsFile = dir / "prefs.sqlite3";
    Boot(o);
    Move();
    const fs::path log = dir / "prefs.sqlite3-wal";
    ASSERT_GT(fs::file_size(log), 0u);
    panel->OnPause();
    EXPECT_EQ(fs::file_size(log), 0u);
    EXPECT_EQ(StoredIn(o.prefsFile).record.value_or(GameUser{}).lastRecord, panel->targetScore());
}

}  // namespace
