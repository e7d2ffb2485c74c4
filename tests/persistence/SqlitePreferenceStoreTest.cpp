#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include "SmallDisk.h"
#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/store/SqlitePreferenceStore.h"

namespace {

using engine::SqlitePreferenceStore;

class SqliteStoreTest : public ::testing::Test {
  protected:
    // The expectation only records a failure and the null is still returned, so callers assert the
    // result before using it.
    std::unique_ptr<SqlitePreferenceStore> OpenStore() {
        std::string error;
        auto store = SqlitePreferenceStore::Open(file_, &error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    // The store's file made afresh by another program running sql; with keepLog, its pending
    // log stays beside it.
    void MakeFileWith(const char* sql, bool keepLog = false);

    // Must stay declared before file_, whose initializer builds its path from this folder.
    TempDir dir_;
    std::filesystem::path file_ = dir_ / "prefs.sqlite3";
};

TEST_F(SqliteStoreTest, ValuesSurviveClosingAndReopening) {
    // The length is given because the text holds a zero byte: a, zero, b, two high bytes, a space
    // and "tail" make 10. Without it the string would end after the first letter. The high bytes
    // are not valid UTF-8, so the store must hand bytes back unchanged.
    const std::string binary("a\0b\xff\xfe tail", 10);
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetString("plain", "hello");
        store->SetString("empty", "");
        store->SetString("binary", binary);
        // A key with a quote and SQL in it must be treated as plain data; pasted into a statement,
        // it would end the literal early.
        store->SetString("quote'); DROP TABLE prefs; --", "still a key");
        store->SetInt("min", std::numeric_limits<int32_t>::min());
        store->SetInt("max", std::numeric_limits<int32_t>::max());
        store->SetInt("zero", 0);
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("plain", "d"), "hello");
    // The default "d" tells a stored empty string from a missing key. The zero below is read with
    // default 7 for the same reason.
    EXPECT_EQ(store->GetString("empty", "d"), "");
    EXPECT_EQ(store->GetString("binary", "d"), binary);
    EXPECT_EQ(store->GetString("quote'); DROP TABLE prefs; --", "d"), "still a key");
    EXPECT_EQ(store->GetInt("min", 7), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("max", 7), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetInt("zero", 7), 0);
    EXPECT_EQ(store->GetString("missing", "d"), "d");
    EXPECT_EQ(store->GetInt("missing", 7), 7);
}

// Each key holds one value of one kind. Reading it as the other kind gives the caller's default
// without conversion, so the text "12" read as a number yields 7 and not 12, while HasKey looks at
// the key alone.
TEST_F(SqliteStoreTest, AKeyOfTheOtherKindReadsAsTheDefault) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("n", 5);
    store->SetString("s", "12");
    EXPECT_EQ(store->GetString("n", "d"), "d");
    EXPECT_EQ(store->GetInt("s", 7), 7);
    EXPECT_TRUE(store->HasKey("n"));

    // Writing the other kind replaces the value and its kind.
    store->SetString("n", "now text");
    EXPECT_EQ(store->GetString("n", "d"), "now text");
    EXPECT_EQ(store->GetInt("n", 7), 7);
    store->SetInt("s", 3);
    EXPECT_EQ(store->GetInt("s", 7), 3);
    EXPECT_EQ(store->GetString("s", "d"), "d");
}

TEST_F(SqliteStoreTest, HasDeleteAndDeleteAll) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetString("a", "1");
        store->SetInt("b", 2);
        store->SetString("c", "3");
        EXPECT_TRUE(store->HasKey("a"));
        // Keys are compared with regard to case, so "A" is not "a".
        EXPECT_FALSE(store->HasKey("A"));
        store->DeleteKey("a");
        store->DeleteKey("never there");
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->HasKey("b"));
    }
    {
        // Reopening shows that the deletion of "a" reached the file. The third opening below does
        // the same for DeleteAll.
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->HasKey("b"));
        EXPECT_TRUE(store->HasKey("c"));
        EXPECT_EQ(store->GetInt("b", 0), 2);
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_FALSE(store->HasKey("c"));
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
}

TEST_F(SqliteStoreTest, SetStringsStoresEveryEntry) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        // Stored as a number first, so the call below must change the kind of an existing key as
        // well as add a new one.
        store->SetInt("v", 1);
        store->SetStrings({{"v", "one"}, {"v_s", "digest"}});
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("v", "d"), "one");
    EXPECT_EQ(store->GetString("v_s", "d"), "digest");
}

// Another program's connection to the store file, for what the store's own connection hides.
class OtherConnection {
  public:
    explicit OtherConnection(const std::filesystem::path& file) {
        // Opened without the create flag, so a missing store file is reported here instead of
        // being made anew as an empty database.
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~OtherConnection() { sqlite3_close(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    // The first column of the first row of sql, or -1 when there is none.
    int Int(const char* sql) {
        // Only the first row is read, and the statement is finalized before returning; left open,
        // it could hold a read lock and upset the checkpoint checks.
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        int rc = sqlite3_step(s);
        EXPECT_TRUE(rc == SQLITE_ROW || rc == SQLITE_DONE) << sqlite3_errmsg(db_);
        int value = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        return value;
    }
    // Writes a row the way the store lays out an integer, with kind 2 and the value in num. The
    // key is pasted into the SQL, so it must hold no quote. No transaction is open, so the row is
    // committed when the call returns.
    void SetNum(const std::string& key, int num) {
        const std::string sql = "INSERT OR REPLACE INTO prefs(key, kind, num) VALUES('" + key + "', 2, " +
                                std::to_string(num) + ")";
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    // Whether a reader keeps a full checkpoint from emptying the log.
    bool CheckpointBlocked() { return Int("PRAGMA wal_checkpoint(TRUNCATE)") != 0; }

  private:
    sqlite3* db_ = nullptr;
};

// Follows key b, which only the other connection writes, through the store's snapshots. Inside the
// reads it stays missing, turns to 5 after SetInt and to 6 after SetStrings; once they end, 7 is
// seen at once, and a flush inside new reads brings 8.
TEST_F(SqliteStoreTest, ReadsShareOneSnapshotUntilTheyEndOrAWrite) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("a", 1);
    OtherConnection other(file_);
    {
        engine::PreferenceStore::Reads reads(*store);
        // This read comes before b is written, so the snapshot is already taken by then and must
        // not show b.
        EXPECT_EQ(store->GetInt("a", 0), 1);
        other.SetNum("b", 5);
        {
            engine::PreferenceStore::Reads nested(*store);
            EXPECT_FALSE(store->HasKey("b")) << "the snapshot was taken before b was written";
        }
        EXPECT_EQ(store->GetInt("b", 0), 0) << "the nested end kept the snapshot";
        EXPECT_TRUE(other.CheckpointBlocked());
        // A set ends the snapshot and is committed when it returns.
        store->SetInt("c", 3);
        // Asked through the other connection, because the store would see its own change even
        // before committing it.
        EXPECT_EQ(other.Int("SELECT num FROM prefs WHERE key = 'c'"), 3);
        EXPECT_EQ(store->GetInt("b", 0), 5) << "reads after a set take a new snapshot";
        other.SetNum("b", 6);
        // The snapshot held here is older than the 6 just committed, and SQLite does not let a
        // read of an outdated snapshot turn into a write. The set has to let go of it first, or
        // "four" would not be stored.
        store->SetStrings({{"d", "four"}});
        EXPECT_EQ(store->GetInt("b", 0), 6);
        EXPECT_EQ(store->GetString("d", ""), "four");
    }
    EXPECT_FALSE(other.CheckpointBlocked()) << "the end of the reads let go of the snapshot";
    // Outside them each read sees what is committed.
    other.SetNum("b", 7);
    EXPECT_EQ(store->GetInt("b", 0), 7);
    EXPECT_FALSE(other.CheckpointBlocked());
    // An end without a beginning changes nothing.
    store->EndReads();
    // Opened right after the stray end, to show that reads still begin normally and that the later
    // end matches them.
    store->BeginReads();
    EXPECT_EQ(store->GetInt("b", 0), 7);
    store->Flush();
    other.SetNum("b", 8);
    EXPECT_EQ(store->GetInt("b", 0), 8) << "a flush ends the snapshot too";
    store->EndReads();
}

TEST_F(SqliteStoreTest, FileUsesTheWriteAheadLogAndFlushCheckpointsIt) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    // Larger than one 4096-byte page, so the value surely puts several pages into the log.
    store->SetString("k", std::string(10000, 'x'));
    auto wal = std::filesystem::path(file_.string() + "-wal");
    ASSERT_TRUE(std::filesystem::exists(wal));
    EXPECT_GT(std::filesystem::file_size(wal), 0u);
    store->Flush();
    // The log is cut to length zero but not removed, because the store still has it open; asking
    // for its size therefore works.
    EXPECT_EQ(std::filesystem::file_size(wal), 0u);

    // A second connection sees the committed value and the journal mode kept in the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // The text belongs to the statement and is gone once it is finalized, so it is compared first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT kind, length(text) FROM prefs WHERE key = 'k'", -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // Column 1 is the length of the text; column 0 is its kind, which is not checked.
    EXPECT_EQ(sqlite3_column_int(s, 1), 10000);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(SqliteStoreTest, OpenFailsWithAClearErrorWhereNoFileCanBeMade) {
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // path goes through it.
    std::ofstream(dir_ / "plain-file") << "x";
    struct Case {
        const char* name;
        std::filesystem::path path;
        std::string reason;  // a part of the message that says what is in the way
    } const cases[] = {
        {"folder missing", dir_ / "no-such-folder" / "prefs.sqlite3", std::strerror(ENOENT)},
        {"parent is a file", dir_ / "plain-file" / "prefs.sqlite3",
         (dir_ / "plain-file").string() + " is not a folder"},
        // Unwritable even for root; what is in the way depends on who runs the test.
        {"read-only system folder", "/proc/kolvina-prefs.sqlite3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(SqlitePreferenceStore::Open(c.path, &error), nullptr);
        // Whatever the cause, the message must name the path that was asked for.
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        if (!c.reason.empty()) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
        // "not an error" is SQLite's text for its success code. Finding it would mean that the
        // message was taken from a connection that had recorded no failure.
        EXPECT_EQ(error.find("not an error"), std::string::npos) << error;
    }
}

TEST_F(SqliteStoreTest, OpenFailsInAnUnwritableFolder) {
    // Permission bits do not stop root, so for root the opening would succeed and the test would
    // say nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    auto locked = dir_ / "locked";
    std::filesystem::create_directory(locked);
    // Read and execute let the folder be listed and entered, but without write permission no file
    // can be created in it.
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::string error;
    EXPECT_EQ(SqlitePreferenceStore::Open(locked / "prefs.sqlite3", &error), nullptr);
    EXPECT_NE(error.find("prefs.sqlite3"), std::string::npos) << error;
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(SqliteStoreTest, AFailedStoreReadsDefaultsAndIgnoresWrites) {
    // Built directly, because Open returns null on failure and would leave no object to try. The
    // object must stay usable: ok() is false, error() has a reason, sets do nothing and reads give
    // the default.
    SqlitePreferenceStore store(dir_ / "missing" / "prefs.sqlite3");
    EXPECT_FALSE(store.ok());
    EXPECT_FALSE(store.error().empty());
    store.SetString("a", "1");
    store.SetInt("b", 1);
    EXPECT_EQ(store.GetString("a", "d"), "d");
    EXPECT_EQ(store.GetInt("b", 7), 7);
    EXPECT_FALSE(store.HasKey("a"));
}

// Returns nothing when the file cannot be opened, so a missing file differs from an empty one. Two
// missing files compare equal, which the tests use for a log that should exist neither before nor
// after.
std::optional<std::string> Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole content; the temporary stream is closed when the function returns, so the
// store then finds the full bytes.
void Write(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Files of the folder whose name starts with prefix, sorted.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder,
                                                     const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The result is sorted because the order of a directory listing is unspecified.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

void SqliteStoreTest::MakeFileWith(const char* sql, bool keepLog) {
    // Takes away the file together with its log, its shared-memory file and the copies moved
    // aside, since their names all start with the store's. A log left from an earlier case would
    // not belong to the new database.
    for (const auto& p : FilesStartingWith(dir_.path(), file_.filename().string()))
        std::filesystem::remove(p);
    sqlite3* db = nullptr;
    // A failed assertion returns from this helper only, so callers check HasFatalFailure() before
    // going on.
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(Exec(db, sql), SQLITE_OK) << sqlite3_errmsg(db);
    // Closing the last connection normally copies the log into the file and deletes it. With this
    // setting both stay as they are, as after a program that ended abruptly.
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
}

// Bytes of a real store holding enough rows to fill several pages, closed and checkpointed.
std::string StoreBytes(const std::filesystem::path& scratch, int rows = 40) {
    {
        auto store = SqlitePreferenceStore::Open(scratch);
        // A store that cannot be opened gives an empty string, which the callers' size checks then
        // catch.
        if (!store) return {};
        // With the default 40 rows the values alone take 40 * 300 = 12000 bytes, nearly three
        // pages of 4096.
        for (int i = 0; i < rows; ++i) store->SetString("key" + std::to_string(i), std::string(300, 'v'));
        store->Flush();
    }
    return Bytes(scratch).value_or("");
}

TEST_F(SqliteStoreTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
    const std::string store = StoreBytes(dir_ / "scratch.sqlite3");
    // Page 3 is overwritten below, so the file has to be longer than three pages.
    ASSERT_GT(store.size(), 3 * 4096u);
    std::string zeroedHeader = store;
    // The first 16 bytes are the fixed text by which SQLite knows its files; the rest stays as it
    // was.
    std::fill(zeroedHeader.begin(), zeroedHeader.begin() + 16, '\0');
    std::string garbledPages = store;
    // Starts at 4096 to leave page 1, with the header and the schema, intact, so the file still
    // looks like a store at first. The formula is just a repeatable pattern: the first byte
    // written is 4096 * 131 % 251 = 189.
    for (size_t i = 4096; i < garbledPages.size(); ++i) garbledPages[i] = static_cast<char>(i * 131 % 251);
    // The key index (page 3, one leaf) of the same store with half the rows: every page is well
    // formed, but lookups by key miss the rows the index lacks.
    const std::string halfStore = StoreBytes(dir_ / "scratch-half.sqlite3", 20);
    // A whole number of 4096-byte pages, as the offsets used here assume.
    ASSERT_EQ(halfStore.size() % 4096, 0u);
    ASSERT_GT(halfStore.size(), 3 * 4096u);
    std::string indexOutOfStep = store;
    // SQLite counts pages from 1, so page 3 starts at 2 * 4096 = 8192. The table keeps 40 rows
    // while the index now lists key0 to key19, leaving out key20 to key39.
    indexOutOfStep.replace(2 * 4096, 4096, halfStore, 2 * 4096, 4096);
    struct Case {
        const char* name;
        std::string bytes;
    } const cases[] = {
        {"not a database", std::string(4096, 'z')},
        {"a few stray bytes", "hello"},
        {"header wiped", zeroedHeader},
        {"table pages garbled", garbledPages},
        {"key index out of step with the table", indexOutOfStep},
    };
    // "<name>.damaged-YYYYMMDD-HHMMSS", perhaps with "-N" after it.
    auto asideName = [&](const std::string& name) {
        const std::string head = file_.filename().string() + ".damaged-";
        if (name.rfind(head, 0) != 0) return false;
        const std::string rest = name.substr(head.size());
        // Checks the length first, so a name that is too short gives false instead of an index
        // past the end.
        auto digits = [&](size_t from, size_t n) {
            if (rest.size() < from + n) return false;
            for (size_t i = from; i < from + n; ++i)
                if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
            return true;
        };
        // Eight digits, a dash at index 8 and six digits from index 9 make 15 characters. A longer
        // name must go on with a dash and at least one digit: "00000000-000000-2" has 17, with the
        // dash at 15 and the digit at 16.
        if (!digits(0, 8) || rest.size() < 9 || rest[8] != '-' || !digits(9, 6)) return false;
        if (rest.size() == 15) return true;
        return rest[15] == '-' && rest.size() > 16 && digits(16, rest.size() - 16);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's store and the copy moved aside, so the count of one below
        // belongs to this case alone. The scratch files have other names and stay.
        for (const auto& p : FilesStartingWith(dir_.path(), file_.filename().string()))
            std::filesystem::remove(p);
        Write(file_, c.bytes);
        // Started before the store is opened, because the move is logged during opening.
        engine::LogCapture log;
        auto fresh = OpenStore();
        ASSERT_TRUE(fresh);
        // key0 is in the bytes of several cases, so its absence shows that nothing was carried
        // over into the new store.
        EXPECT_FALSE(fresh->HasKey("key0"));
        fresh->SetString("after", "kept");
        EXPECT_EQ(fresh->GetString("after"), "kept");

        auto moved = FilesStartingWith(dir_.path(), file_.filename().string() + ".damaged-");
        // The prefix would also match SQLite's own files beside the copy, so one match means that
        // the copy stands alone.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(asideName(moved[0].filename().string())) << moved[0];
        EXPECT_EQ(Bytes(moved[0]), c.bytes);
        EXPECT_EQ(log.Lines(), 1) << log.Text();
        // The space after the path matters: the moved file's name begins with the same path, so
        // without it that name alone would satisfy the check.
        EXPECT_TRUE(log.Contains(file_.string() + " ")) << log.Text();
        EXPECT_TRUE(log.Contains(moved[0].string())) << log.Text();
    }
}

TEST_F(SqliteStoreTest, EveryDamagedFileMovedAsideIsKept) {
    // Opened in quick succession, the moves share a second: none may replace an earlier one.
    engine::LogCapture quiet;
    std::vector<std::string> written;
    for (int i = 0; i < 4; ++i) {
        // Each copy has its own letter, so one that was overwritten would be missed. The letters
        // rise, so the list is already in sorted order for the comparison at the end.
        written.push_back("damaged copy " + std::string(600, static_cast<char>('a' + i)));
        Write(file_, written.back());
        // The returned store is dropped at once, which closes the file before the next round
        // writes over it.
        ASSERT_TRUE(OpenStore());
    }
    std::vector<std::string> kept;
    for (const auto& p : FilesStartingWith(dir_.path(), file_.filename().string() + ".damaged-"))
        kept.push_back(Bytes(p).value_or(""));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, written);
}

// The files moved aside from file (not SQLite's files beside them), sorted.
std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> out;
    for (const auto& p : FilesStartingWith(file.parent_path(), file.filename().string() + ".damaged-")) {
        const std::string n = p.filename().string();
        // Companion files carry the moved file's name plus a suffix, so they are left out here and
        // looked up from the main name by the tests.
        if (!n.ends_with("-wal") && !n.ends_with("-shm") && !n.ends_with("-journal")) out.push_back(p);
    }
    return out;
}

TEST_F(SqliteStoreTest, SqlitesFilesBesideADamagedFileMoveWithIt) {
    // A shared-memory index left beside a damaged file (SQLite does not read it for a file in the
    // old journal mode) goes with the file, under the same name; moved twice in the same second,
    // neither pair replaces the other, nor is split.
    engine::LogCapture quiet;
    std::vector<std::pair<std::string, std::string>> written;
    for (int i = 0; i < 2; ++i) {
        // The letter and the number rise together, so every damaged file can be matched with the
        // one index that was beside it.
        written.emplace_back("damaged " + std::string(700, static_cast<char>('p' + i)),
                             "index " + std::to_string(i));
        Write(file_, written.back().first);
        Write(file_.string() + "-shm", written.back().second);
        auto store = OpenStore();
        ASSERT_TRUE(store);
        // The fresh store must work in the old one's place, and not take up the index file that
        // was left there.
        store->SetInt("n", i);
        EXPECT_EQ(store->GetInt("n"), i);
    }
    std::vector<std::pair<std::string, std::string>> kept;
    // Each pair is rebuilt from the moved file's own name, so an index moved under another name
    // reads as "(none)" and fails the comparison.
    for (const auto& p : MovedAside(file_))
        kept.emplace_back(Bytes(p).value_or("(none)"), Bytes(p.string() + "-shm").value_or("(none)"));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, written);
}

TEST_F(SqliteStoreTest, ADamagedFileMovesAsideWithItsPendingLogBothAsFound) {
    // A store whose log holds a change not yet copied into the file, and whose key index (page 3)
    // is then swapped for that of a store with half the rows.
    const std::string half = StoreBytes(dir_ / "scratch-half.sqlite3", 20);
    ASSERT_GT(half.size(), 3 * 4096u);
    ASSERT_FALSE(StoreBytes(file_).empty());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // Changes the text and not the key, so the log gets no new copy of the key index that would
    // hide the page swapped in below.
    EXPECT_EQ(Exec(db, "UPDATE prefs SET text = 'changed' WHERE key = 'key0'"), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    const std::filesystem::path wal = file_.string() + "-wal";
    const std::optional<std::string> walFound = Bytes(wal);
    // Without a log that holds something, the test would pass without trying what it is about.
    ASSERT_TRUE(walFound && !walFound->empty());
    std::string found = Bytes(file_).value_or("");
    ASSERT_GT(found.size(), 3 * 4096u);
    found.replace(2 * 4096, 4096, half, 2 * 4096, 4096);
    Write(file_, found);

    engine::LogCapture log;
    auto fresh = OpenStore();
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->HasKey("key0"));
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    // The log that moves along is left out of this list, so one entry is expected; its bytes are
    // compared separately below. Had opening copied the log into the file, or removed it, one of
    // those comparisons would fail.
    const std::vector<std::filesystem::path> moved = MovedAside(file_);
    ASSERT_EQ(moved.size(), 1u);
    // Compared whole, not printed: they are pages of bytes.
    EXPECT_TRUE(Bytes(moved[0]) == found) << "the moved file is not as it was found";
    EXPECT_TRUE(Bytes(moved[0].string() + "-wal") == walFound) << "the moved log is not as it was found";
}

// The one-row answer of sql on db, or "(none)".
std::string Answer(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string out = "(none)";
    // When preparing fails the statement stays null; finalizing null does nothing, so all paths
    // can share the cleanup.
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        out = text ? reinterpret_cast<const char*>(text) : "(null)";
    }
    sqlite3_finalize(s);
    return out;
}

TEST_F(SqliteStoreTest, AFreshStoreIsAWholeDatabaseInTheLogBeforeAnyWrite) {
    struct Case {
        const char* name;
        std::optional<std::string> found;  // the file there before, if any
    } const cases[] = {
        {"no file yet", std::nullopt},
        {"in a damaged file's place", std::string(3000, 'd')},
    };
    const std::string name = file_.filename().string();
    // Gives the folder's store files in sorted order, so the lists it is compared with are sorted
    // too.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& p : FilesStartingWith(dir_.path(), name)) {
            std::string n = p.filename().string();
            // A moved file's dated name, as one word.
            if (n.rfind(name + ".damaged-", 0) == 0) n = name + ".damaged";
            out.push_back(n);
        }
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& p : FilesStartingWith(dir_.path(), name)) std::filesystem::remove(p);
        if (c.found) Write(file_, *c.found);
        const std::vector<std::string> aside =
            c.found ? std::vector<std::string>{name + ".damaged"} : std::vector<std::string>{};
        // While a store is open there are three files: the database, its shared-memory file and
        // its log. A moved copy, if any, is added to them, and the list is sorted because it was
        // put in first.
        std::vector<std::string> open = aside;
        for (const char* f : {"", "-shm", "-wal"}) open.push_back(name + f);
        std::sort(open.begin(), open.end());
        engine::LogCapture log;
        {
            auto store = OpenStore();
            ASSERT_TRUE(store);
            // Nothing half made beside it: no file it was written under, no journal.
            EXPECT_EQ(names(), open);

            // Another connection finds the table and the log's format with nothing yet written.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            EXPECT_EQ(Answer(db, "PRAGMA journal_mode"), "wal");
            EXPECT_EQ(
                Answer(db, "SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, text TEXT, num INTEGER)");
            // SQLite makes an index of its own for a text primary key, which is the second entry.
            EXPECT_EQ(Answer(db, "SELECT count(*) FROM sqlite_master"), "2");  // the table and its key
            EXPECT_EQ(Answer(db, "PRAGMA integrity_check"), "ok");
            // Closed before the store, so that the store is the last connection; its closing then
            // removes the log and the shared-memory file, as the next list expects.
            sqlite3_close(db);
        }
        std::vector<std::string> closed = aside;
        closed.push_back(name);
        std::sort(closed.begin(), closed.end());
        EXPECT_EQ(names(), closed);
        // Found next time, it passes every check and is used as it is.
        auto again = OpenStore();
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->HasKey("anything"));
        again->SetInt("n", 3);
        EXPECT_EQ(again->GetInt("n"), 3);
        // Both openings are covered by this capture. A damaged file gives one line from the first,
        // and the second must add none, which shows that the fresh store was accepted as it was.
        EXPECT_EQ(log.Lines(), c.found ? 1 : 0) << log.Text();
        EXPECT_EQ(names(), open);
    }
}

TEST_F(SqliteStoreTest, ARefusedFileIsLeftByteForByteAsFound) {
    constexpr const char* kOurTable =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, text TEXT, num INTEGER);";
    struct Case {
        const char* name;
        std::string sql;
        const char* says;  // in the message
    } const cases[] = {
        {"other tables", "CREATE TABLE scores(name TEXT, points INTEGER)", "(tables: scores)"},
        {"our table among others", std::string(kOurTable) + "CREATE TABLE extra(x)",
         "(tables: prefs, extra)"},
        {"a table of our name and other columns", "CREATE TABLE prefs(name TEXT, value TEXT)",
         "(tables: prefs)"},
        {"our columns without the primary key",
         "CREATE TABLE prefs(key TEXT, kind INTEGER NOT NULL, text TEXT, num INTEGER)", "(tables: prefs)"},
        {"our columns with another primary key",
         "CREATE TABLE prefs(key TEXT, kind INTEGER NOT NULL, text TEXT, num INTEGER, PRIMARY KEY(key, "
         "kind))",
         "(tables: prefs)"},
        {"an integer key",
         "CREATE TABLE prefs(key INTEGER PRIMARY KEY, kind INTEGER NOT NULL, text TEXT, num INTEGER)",
         "(tables: prefs)"},
        {"our columns and one more",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, text TEXT, num INTEGER, extra)",
         "(tables: prefs)"},
        // The schema row's type is not what makes the table.
        {"another layout in a schema row typed otherwise",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kin INTEGER NOT NULL, text TEXT, num INTEGER);"
         "PRAGMA writable_schema=ON; UPDATE sqlite_master SET type = 'taBle' WHERE name = 'prefs'",
         "(tables: prefs)"},
        {"a table of another program's extension", "CREATE VIRTUAL TABLE docs USING fts5(body)",
         "(tables: docs, docs_data, docs_idx, docs_content, docs_docsize, docs_config)"},
        {"a view in the table's place, no table", "CREATE VIEW prefs AS SELECT 1 AS key",
         "(tables: none; it holds prefs)"},
        // Passes the check of the layout; compiling the store's write is what refuses it.
        {"a trigger naming a table that is not there",
         std::string(kOurTable) +
             "CREATE TRIGGER copy AFTER INSERT ON prefs BEGIN INSERT INTO missing VALUES(new.key); END",
         "cannot prepare a statement"},
    };
    // Each as the old journal leaves it, and in the log's format with a change not yet copied in.
    for (const bool inLog : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inLog ? ", log pending" : ", old journal"));
            MakeFileWith((std::string(inLog ? "PRAGMA journal_mode=WAL;" : "") + c.sql +
                          ";CREATE TABLE IF NOT EXISTS pending(x); DROP TABLE pending")
                             .c_str(),
                         inLog);
            if (HasFatalFailure()) return;
            const auto wal = std::filesystem::path(file_.string() + "-wal");
            ASSERT_EQ(std::filesystem::exists(wal), inLog);
            const auto before = Bytes(file_), walBefore = Bytes(wal);
            ASSERT_TRUE(before);
            // Header bytes 18 and 19: 1 for the old journal, 2 for the log.
            ASSERT_EQ((*before)[18], inLog ? 2 : 1);

            std::string error;
            EXPECT_EQ(SqlitePreferenceStore::Open(file_, &error), nullptr);
            EXPECT_NE(error.find(file_.string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_EQ(Bytes(file_), before);
            EXPECT_EQ(Bytes(wal), walBefore);
            EXPECT_TRUE(FilesStartingWith(dir_.path(), file_.filename().string() + ".damaged-").empty());
        }
    }
}

TEST_F(SqliteStoreTest, AStoreOfTheOldJournalIsSwitchedToTheLogOnlyWhenItPassesEveryCheck) {
    MakeFileWith(
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, text TEXT, num INTEGER);"
        "INSERT INTO prefs VALUES('kept', 1, 'yes', NULL)");
    ASSERT_EQ(Bytes(file_).value_or("")[18], 1);
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetString("kept"), "yes");
        store->SetString("new", "value");
    }
    EXPECT_EQ(Bytes(file_).value_or("")[18], 2);
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("new"), "value");
}

TEST_F(SqliteStoreTest, AFileInAWriteFormatBeyondSqlitesIsRefusedAndLeftAsItWas) {
    // SQLite reads such a file but takes no write to it: opened, every set would be lost.
    const std::string store = StoreBytes(dir_ / "scratch.sqlite3");
    ASSERT_GT(store.size(), 100u);
    // Byte 19 of the header holds the read format. It confirms that the source bytes have the
    // layout that the edits below rely on.
    ASSERT_EQ(store[19], 2);  // in the log's format
    struct Case {
        const char* name;
        char readFormat;  // header byte 19: 1 for the old journal, 2 for the log
    } const cases[] = {
        {"in the log's format", 2},
        {"in the old journal's format", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& p : FilesStartingWith(dir_.path(), file_.filename().string()))
            std::filesystem::remove(p);
        std::string bytes = store;
        // Header byte 18 holds the write format. SQLite writes formats up to 2, so 3 together with
        // a read format it knows makes the file readable but not writable.
        bytes[18] = 3;  // the write format
        bytes[19] = c.readFormat;
        Write(file_, bytes);

        std::string error;
        EXPECT_EQ(SqlitePreferenceStore::Open(file_, &error), nullptr);
        EXPECT_NE(error.find(file_.string()), std::string::npos) << error;
        EXPECT_NE(error.find("can read but not write"), std::string::npos) << error;
        // The file must come back byte for byte, so opening may not switch its journal mode or
        // rewrite the header either.
        EXPECT_EQ(Bytes(file_), bytes);
        EXPECT_TRUE(FilesStartingWith(dir_.path(), file_.filename().string() + ".damaged-").empty());
    }
}

// Stands in for SQLite's default system layer, with every sleep handed to a hook instead of
// taken, so a test decides what another connection does while the store waits.
class SleepHook {
  public:
    // Copies the default layer whole, so file access works as before and only the sleep differs.
    // Connections opened afterwards use the copy, because it is registered as the default; those
    // opened earlier keep the original.
    explicit SleepHook(std::function<void()> onSleep) : onSleep_(std::move(onSleep)) {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "kolvina-sleep-hook";
        // SQLite links registered layers through this field, so the link copied from the original
        // is cleared.
        vfs_.pNext = nullptr;
        vfs_.xSleep = &SleepHook::Sleep;
        current_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SleepHook() {
        // The original becomes the default again before the copy is taken out. Stores opened under
        // the hook must be closed by then, since they still use the copy that lives in this
        // object.
        sqlite3_vfs_register(base_, 1);
        sqlite3_vfs_unregister(&vfs_);
        current_ = nullptr;
    }
    SleepHook(const SleepHook&) = delete;
    SleepHook& operator=(const SleepHook&) = delete;
    int sleeps() const { return sleeps_; }

  private:
    static int Sleep(sqlite3_vfs*, int micros) {
        // The callback is a static function and finds its object through current_, so only one
        // hook can exist at a time.
        ++current_->sleeps_;
        current_->onSleep_();
        // Reports the full time as slept although none passed, so waiting ends after the same
        // number of tries but at once.
        return micros;
    }
    static inline SleepHook* current_ = nullptr;
    std::function<void()> onSleep_;
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    int sleeps_ = 0;
};

TEST_F(SqliteStoreTest, OpenWaitsForAWriterOfTheOldJournalInsteadOfFailing) {
    // A store still in the rollback journal, written by another connection: the switch to the log
    // finds it locked, an answer SQLite's own busy wait does not cover.
    for (bool writerFinishes : {true, false}) {
        SCOPED_TRACE(writerFinishes ? "the writer commits" : "the writer never finishes");
        // Starts each round without a file, because the table is created anew.
        std::filesystem::remove(file_);
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &writer), SQLITE_OK);
        ASSERT_EQ(
            Exec(writer,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, text TEXT, num INTEGER);"
                 "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('w', 1, 'written', NULL)"),
            SQLITE_OK);
        // Keeps a finished commit from being repeated at later sleeps. A commit that fails leaves
        // this false, so the next sleep tries again.
        bool committed = false;
        {
            // Declared before the store, so it is destroyed after it and the layer outlives the
            // connection using it.
            SleepHook hook([&] {
                if (writerFinishes && !committed) committed = Exec(writer, "COMMIT") == SQLITE_OK;
            });
            std::string error;
            auto store = SqlitePreferenceStore::Open(file_, &error);
            // At least one sleep shows that the lock was met and waited for, and not that the file
            // happened to be free.
            EXPECT_GT(hook.sleeps(), 0);
            if (writerFinishes) {
                ASSERT_NE(store, nullptr) << error;
                EXPECT_TRUE(committed);
                // The row was committed only during the wait, so reading it shows that the store
                // opened on the finished state.
                EXPECT_EQ(store->GetString("w"), "written");
            } else {
                EXPECT_EQ(store, nullptr);
                // The message has to name the step that failed as well as SQLite's own reason.
                EXPECT_NE(error.find("write-ahead log: database is locked"), std::string::npos) << error;
            }
        }
        // Ends the transaction that is still open, so the connection can be closed and the file
        // removed for the next round.
        if (!committed) Exec(writer, "ROLLBACK");
        sqlite3_close(writer);
    }
}

TEST_F(SqliteStoreTest, OpenSaysWhatKeepsItFromWriting) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only files and folders";
    namespace fs = std::filesystem;
    // Taken from the system instead of written out, so the expected wording matches the
    // platform's.
    const std::string denied = std::strerror(EACCES);
    struct Case {
        const char* name;
        bool storeExists;
        // The file permission applies only when storeExists is true, so the first case passes none
        // as a filler.
        fs::perms file, folder;
        std::string reason;
    } const cases[] = {
        {"no store in a read-only folder", false, fs::perms::none,
         fs::perms::owner_read | fs::perms::owner_exec, "is not writable (" + denied + ")"},
        {"a read-only store", true, fs::perms::owner_read, fs::perms::owner_all,
         "the file is read-only (" + denied + ")"},
        {"a store in a read-only folder", true, fs::perms::owner_read | fs::perms::owner_write,
         fs::perms::owner_read | fs::perms::owner_exec, "is not writable (" + denied + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = dir_ / c.name;
        fs::create_directory(folder);
        const auto path = folder / "prefs.sqlite3";
        if (c.storeExists) {
            // The store is dropped at the end of the statement, so the file is complete and closed
            // before its permissions change.
            ASSERT_NE(SqlitePreferenceStore::Open(path), nullptr);
            fs::permissions(path, c.file);
        }
        // Set last, because a store could not be created once the folder is read-only.
        fs::permissions(folder, c.folder);
        std::string error;
        EXPECT_EQ(SqlitePreferenceStore::Open(path, &error), nullptr);
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find("not an error"), std::string::npos) << error;
        // Write permission is given back because files cannot be deleted from a folder without it,
        // which would hinder the cleanup of the temporary folder.
        fs::permissions(folder, fs::perms::owner_all);
    }
}

// Lines of the capture that say a write failed.
int Warnings(const engine::LogCapture& log) {
    int n = 0;
    for (size_t at = 0; (at = log.Text().find("write failed", at)) != std::string::npos; ++at) ++n;
    return n;
}

TEST_F(SqliteStoreTest, OnAFullDiskOneFailedWriteHoldsTheRestBackUntilTheNextSaveAndSaysSoOnceAMinute) {
    SmallDisk disk(1 << 20);
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetClock([&now] { return now; });
    store->SetString("record", "before");
    ASSERT_FALSE(store->writesFailing());
    const auto wal = std::filesystem::path(file_.string() + "-wal");
    ASSERT_GT(std::filesystem::file_size(wal), 0u);

    engine::LogCapture log;
    disk.SetRoom(0);
    store->SetString("record", "lost");
    EXPECT_TRUE(store->writesFailing());
    EXPECT_EQ(disk.refused(), 1);
    EXPECT_EQ(Warnings(log), 1) << log.Text();
    EXPECT_TRUE(log.Contains("full")) << log.Text();
    // The failed write left the log copied into the file and cut to nothing: its room is free
    // (and taken by something else at once here).
    EXPECT_EQ(std::filesystem::file_size(wal), 0u);
    EXPECT_GT(disk.room(), 0);
    disk.SetRoom(0);
    // Held back: none of these is tried, and none is said.
    for (int i = 0; i < 1000; ++i) {
        store->SetInt("count", i);
        store->SetStrings({{"a", "1"}, {"b", "2"}});
        store->DeleteKey("record");
    }
    EXPECT_EQ(disk.refused(), 1);
    EXPECT_EQ(Warnings(log), 1);
    // Reads go on as before.
    EXPECT_EQ(store->GetString("record"), "before");

    // Each of the game's saves tries once; within the minute nothing more is said, after it one line
    // counts what was not.
    for (int save = 0; save < 3; ++save) {
        store->RetryWrites();
        store->SetString("record", "lost again");
        store->SetString("record", "not tried");
    }
    EXPECT_EQ(disk.refused(), 4);
    EXPECT_EQ(Warnings(log), 1);
    now += std::chrono::seconds(61);
    store->RetryWrites();
    store->SetString("record", "lost again");
    EXPECT_EQ(Warnings(log), 2) << log.Text();
    EXPECT_TRUE(log.Contains("(and 3 more since the last such line)")) << log.Text();

    // Room again: the next save after a retry writes, and says so.
    disk.SetRoom(1 << 20);
    store->SetString("record", "still held");
    EXPECT_TRUE(store->writesFailing());
    store->RetryWrites();
    store->SetStrings({{"record", "after"}, {"record_s", "digest"}});
    EXPECT_FALSE(store->writesFailing());
    EXPECT_TRUE(log.Contains("writes reach the file again")) << log.Text();
    EXPECT_EQ(Warnings(log), 2);
    store.reset();

    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("record"), "after");
    EXPECT_EQ(store->GetString("record_s"), "digest");
    EXPECT_FALSE(store->HasKey("count"));
}

TEST_F(SqliteStoreTest, AWriteTheFileRefusesHoldsNoOtherBack) {
    // Refused for what the file holds, not for the disk: the next write is tried, and kept.
    MakeFileWith(
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, text TEXT, num INTEGER);"
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN new.key = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'not this one'); END");
    auto store = OpenStore();
    ASSERT_TRUE(store);
    engine::LogCapture log;
    store->SetString("refused", "x");
    EXPECT_TRUE(store->writesFailing());
    EXPECT_TRUE(log.Contains("not this one")) << log.Text();
    store->SetString("kept", "y");
    EXPECT_FALSE(store->writesFailing());
    EXPECT_EQ(store->GetString("kept"), "y");
    EXPECT_FALSE(store->HasKey("refused"));
}

TEST_F(SqliteStoreTest, TheLogStaysSmallHoweverManyWritesCome) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    const auto wal = std::filesystem::path(file_.string() + "-wal");
    uintmax_t largest = 0;
    // A game's worth of saves and more: each commit adds a page or two to the log.
    for (int i = 0; i < 3000; ++i) {
        store->SetStrings(
            {{"key_useInfo", std::string(600, static_cast<char>('a' + i % 26))}, {"key_useInfo_s", "d"}});
        largest = std::max(largest, std::filesystem::file_size(wal));
    }
    // SQLite's own checkpoint comes every thousand pages: some 4 MB of log beside a 12 KB file.
    EXPECT_LT(largest, 256u * 1024) << "largest log: " << largest << " bytes";
}

}  // namespace
