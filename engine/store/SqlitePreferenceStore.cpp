#include "engine/store/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>

#include "engine/base/Log.h"

#ifdef __EMSCRIPTEN__
// The page's file system has no renameat2. One tab at a time holds the data folder (a lock across
// the browser's tabs), and the page has one thread, so a look before the rename is as good.
namespace {
constexpr unsigned RENAME_NOREPLACE = 1;
int renameat2(int, const char* from, int, const char* to, unsigned) {
    struct stat st;
    if (lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from, to);
}
}  // namespace
#endif

namespace engine {
namespace fs = std::filesystem;

struct SqlitePreferenceStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* beginRead = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {get, upsert, del, delAll, begin, beginRead, commit, rollback})
            sqlite3_finalize(s);
    }
};

namespace {

// Leaves a statement (if there is one) ready for its next use whatever happened to it.
struct ResetOnExit {
    sqlite3_stmt* s;
    ~ResetOnExit() {
        if (!s) return;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Runs a statement that returns no rows (nullptr: it could not be prepared); true when it ran.
bool Run(sqlite3_stmt* s) {
    if (!s) return false;
    ResetOnExit reset{s};
    return sqlite3_step(s) == SQLITE_DONE;
}

constexpr const char* kGetSql = "SELECT kind, text, num FROM prefs WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, kind, text, num) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, text = excluded.text, num = excluded.num";
constexpr const char* kBeginSql = "BEGIN IMMEDIATE";
// Deferred: takes no lock until the first read, which then holds its snapshot to the commit.
constexpr const char* kBeginReadSql = "BEGIN";
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, text TEXT, num INTEGER)";
constexpr const char* kCommitSql = "COMMIT";
// See Setup: a checkpoint every 32 pages of log (about 130 KB), and a log that a large write made
// longer cut back to 256 KB (kept above what the checkpoints leave, so that the log is written over
// in place instead of cut and grown again each time, which made every save slower).
constexpr const char* kLogSettingsSql =
    "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=32; PRAGMA journal_size_limit=262144";
// A warning of failed reads or writes is said once in this time at most.
constexpr auto kWarningInterval = std::chrono::minutes(1);

int BindText(sqlite3_stmt* s, int index, const std::string& text) {
    // Bound with its length: embedded zero bytes and any byte sequence survive unchanged.
    return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// How long opening waits for another connection: it may be recovering the log after a crash.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kSwitchRetryMs = 10;

// SQLite's own files beside a database; they belong with it wherever it goes.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

const char* const kColumns[] = {"key", "kind", "text", "num"};

fs::path WithSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

// Whether anything has this name, a link too. A plain lstat: it runs several times at each open.
bool Exists(const std::string& name) {
    struct stat st {};
    return lstat(name.c_str(), &st) == 0;
}

bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// What in the file system keeps path from being written; empty when nothing is seen.
std::string WriteObstacle(const fs::path& path) {
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        int e = errno;
        return "the folder " + folder.string() + " cannot be used (" + std::strerror(e) + ")";
    }
    if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        int e = errno;
        return "the folder " + folder.string() + " is not writable (" + std::strerror(e) + ")";
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path file = WithSuffix(path, suffix);
        if (access(file.c_str(), F_OK) == 0 && access(file.c_str(), R_OK | W_OK) != 0) {
            int e = errno;
            return (*suffix ? "the file " + file.string() : std::string("the file")) + " is read-only (" +
                   std::strerror(e) + ")";
        }
    }
    return {};
}

// Settings of SQLite for the whole process. They can only be made before its first use; made
// later they are refused, which changes nothing but what they save.
void ConfigureSqlite() {
    static const bool configured = [] {
        // The count of the memory SQLite holds takes a global lock around every allocation, and
        // nothing here reads it.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        // Each connection's page cache would start with room for twenty pages at once (some
        // 80 KB); a store is a few pages, so each is allocated when it is first read.
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    (void)configured;
}

// The bytes of a fresh store file: the table, laid out by SQLite in a database of its own in
// memory, in a file marked for the write-ahead log (format bytes 18 and 19 at 2, all that the
// switch to the log changes). Made once; empty if SQLite cannot make it.
const std::string& FreshFileBytes() {
    static const std::string bytes = [] {
        ConfigureSqlite();
        std::string out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(
                "file:kolvina-fresh-store?vfs=memdb", &db,
                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, kCreateSql, nullptr, nullptr, nullptr) == SQLITE_OK) {
            sqlite3_int64 size = 0;
            unsigned char* data = sqlite3_serialize(db, "main", &size, 0);
            if (data && size >= 100) {
                out.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
                out[18] = out[19] = 2;
            }
            sqlite3_free(data);
        }
        sqlite3_close(db);
        return out;
    }();
    return bytes;
}

enum class Placed { Done, Taken, Failed };

// Puts a fresh store file at path in one step: written whole under a name of its own, synced, then
// renamed to path unless something has taken that name meanwhile (Taken). Made by SQLite instead,
// the file took a journaled write to switch it to the log, the table's commit into the log and a
// copy back at close. Failed leaves nothing behind, and the caller lets SQLite make the file.
Placed PlaceFreshFile(const std::string& path) {
    const std::string& bytes = FreshFileBytes();
    if (bytes.empty()) return Placed::Failed;
    static std::atomic<unsigned> counter{0};
    const std::string temp = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    // The permissions SQLite gives the files it makes.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Placed::Failed;
    bool written = true;
    for (size_t done = 0; written && done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        written = n > 0;
        if (written) done += static_cast<size_t>(n);
    }
    written = written && fdatasync(fd) == 0;
    written = close(fd) == 0 && written;
    if (written && renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return Placed::Done;
    const bool taken = written && errno == EEXIST;
    unlink(temp.c_str());
    return taken ? Placed::Taken : Placed::Failed;
}

// path with ".damaged-YYYYMMDD-HHMMSS" added.
std::string AsideStem(const fs::path& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return path.string() + ".damaged-" + stamp;
}

// Renames from to to unless something already has that name: in one step where the file system
// can, else after a look. 0, or the errno (ENOENT: from is not there; EEXIST: to is taken).
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (Exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& path) : path_(path) {
    if (!Setup()) Close();
}

SqlitePreferenceStore::~SqlitePreferenceStore() { Close(); }

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& path,
                                                                   std::string* error) {
    auto store = std::make_unique<SqlitePreferenceStore>(path);
    if (!store->ok()) {
        if (error) *error = store->error();
        return nullptr;
    }
    if (error) error->clear();
    return store;
}

void SqlitePreferenceStore::Fail(const std::string& what, const std::string& why) {
    error_ = "preference store " + path_.string() + ": " + what;
    if (!why.empty()) error_ += ": " + why;
}

std::string SqlitePreferenceStore::Reason(int rc) const {
    const int primary = rc & 0xff;
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
        primary == SQLITE_AUTH) {
        // SQLite's words ("unable to open database file") do not say what is in the way.
        std::string obstacle = WriteObstacle(path_);
        if (!obstacle.empty()) return obstacle;
    }
    std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    int sys = db_ ? sqlite3_system_errno(db_) : 0;
    if (sys != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR))
        why += " (" + std::string(std::strerror(sys)) + ")";
    return why;
}

void SqlitePreferenceStore::Close() {
    // Closing ends a transaction that is open.
    snapshot_ = false;
    st_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int SqlitePreferenceStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

int SqlitePreferenceStore::Rows(const char* sql, std::vector<std::string>* out, int column) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, column);
        out->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    // The error of a failed step stays the connection's error after this.
    sqlite3_finalize(s);
    return rc;
}

int SqlitePreferenceStore::Tables(std::vector<std::string>* out) {
    sqlite3_stmt* s = nullptr;
    // The tables as SQLite reads them from the schema's statements: the schema's type column is
    // not what it goes by, and a row typed "taBle" still makes a table. Compiling a select over
    // the pragma took a tenth of each open; the pragma alone costs little.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA main.table_list", -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        // Not views, nor SQLite's own tables, whatever the case of their names.
        if (!name || !type || std::strcmp(type, "view") == 0 || strncasecmp(name, "sqlite_", 7) == 0)
            continue;
        out->emplace_back(name);
    }
    sqlite3_finalize(s);
    return rc;
}

bool SqlitePreferenceStore::Connect() {
    ConfigureSqlite();
    // A store is used from one thread at a time (its statements are shared), so the connection
    // needs no lock of its own around each call.
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Fail("cannot create or open the file", Reason(rc));
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A file without write permission is opened for reading only, with no error to report.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        std::string obstacle = WriteObstacle(path_);
        Fail(obstacle.empty() ? "the file can only be opened for reading" : obstacle, "");
        return false;
    }
    return true;
}

SqlitePreferenceStore::Check SqlitePreferenceStore::CheckFile(bool* hasTable) {
    *hasTable = false;
    // The check's reads share one transaction instead of each taking the file's lock and looking
    // for a journal to recover. It ends before anything is written (or the file is closed).
    struct EndsRead {
        sqlite3* db;
        ~EndsRead() {
            if (!sqlite3_get_autocommit(db) &&
                sqlite3_exec(db, kCommitSql, nullptr, nullptr, nullptr) != SQLITE_OK &&
                !sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } endsRead{db_};
    // Should it fail, each read stands alone, as without it.
    (void)Exec(kBeginReadSql);
    std::vector<std::string> tables;
    int rc = Tables(&tables);
    if (IsDamage(rc)) return Check::Damaged;
    if (rc != SQLITE_DONE) {
        Fail("cannot read the file", Reason(rc));
        return Check::Failed;
    }
    bool ours = false;
    if (tables.empty()) {
        // A file of no tables is ours only if it holds nothing at all (a file cut short as it was
        // made): a view or a trigger alone is another program's, and our table cannot be made
        // beside it.
        std::vector<std::string> schema;
        rc = Rows("SELECT count(*) FROM main.sqlite_master", &schema);
        if (IsDamage(rc)) return Check::Damaged;
        ours = schema == std::vector<std::string>{"0"};
    } else if (tables.size() == 1 && tables[0] == "prefs") {
        rc = TableLayoutIsOurs(&ours);
    }
    if (IsDamage(rc)) return Check::Damaged;
    if (rc != SQLITE_DONE) {
        Fail("cannot read the file", Reason(rc));
        return Check::Failed;
    }
    if (!ours) {
        // The message lists them in the schema's order, which the pragma does not keep.
        const bool noTables = tables.empty();
        tables.clear();
        rc = Rows(noTables ? "SELECT name FROM main.sqlite_master ORDER BY rowid"
                           : R"(SELECT t.name FROM pragma_table_list AS t
                     WHERE t.schema = 'main' AND t.type <> 'view' AND t.name NOT LIKE 'sqlite\_%' ESCAPE '\'
                     ORDER BY (SELECT min(rowid) FROM sqlite_master AS m WHERE m.name = t.name))",
                  &tables);
        if (IsDamage(rc)) return Check::Damaged;
        if (rc != SQLITE_DONE) {
            Fail("cannot read the file", Reason(rc));
            return Check::Failed;
        }
        std::string names = noTables ? "none; it holds " : "";
        for (size_t i = 0; i < tables.size(); ++i) names += (i == 0 ? "" : ", ") + tables[i];
        // Closing would otherwise copy the other program's pending log into its file.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Fail("the file is a database of some other kind (tables: " + names +
                 "), left as it is; move it away or choose another data folder",
             "");
        return Check::Failed;
    }
    // The full check, not the quick one: only it compares the key index with the table, and a
    // file whose index misses rows would open but never find (nor keep) what it holds.
    std::vector<std::string> verdict;
    rc = Rows("PRAGMA integrity_check(1)", &verdict);
    if (IsDamage(rc) || (rc == SQLITE_DONE && verdict != std::vector<std::string>{"ok"}))
        return Check::Damaged;
    if (rc != SQLITE_DONE) {
        Fail("cannot read the file", Reason(rc));
        return Check::Failed;
    }
    // Only with the header read does SQLite know whether it can write the file's format; one it
    // cannot write (a later version's, or a damaged header) it still reads, and would fail every
    // write after an open that seemed to succeed.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Fail(
            "the file's format is one SQLite here can read but not write (a later version's, or a damaged "
            "header); left as it is",
            "");
        return Check::Failed;
    }
    *hasTable = !tables.empty();
    return Check::Sound;
}

int SqlitePreferenceStore::TableLayoutIsOurs(bool* ours) {
    *ours = false;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA main.table_info(prefs)", -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    // Each column by name in its place; the key alone is the primary key, and a text one: without
    // it every write's upsert fails, and as an integer key it would take no text.
    size_t column = 0;
    bool same = true;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        const bool key = column == 0;
        same = same && column < std::size(kColumns) && name && std::strcmp(name, kColumns[column]) == 0 &&
               sqlite3_column_int(s, 5) == (key ? 1 : 0) && (!key || (type && strcasecmp(type, "TEXT") == 0));
        ++column;
    }
    sqlite3_finalize(s);
    *ours = rc == SQLITE_DONE && same && column == std::size(kColumns);
    return rc;
}

bool SqlitePreferenceStore::AnyFile() const {
    const std::string& base = path_.native();
    if (Exists(base)) return true;
    for (const char* c : kCompanions)
        if (Exists(base + c)) return true;
    return false;
}

bool SqlitePreferenceStore::MoveAside() {
    // A log with something in it is left as it is: a checkpoint at the close would copy it into
    // the damaged file, and it goes aside with the file. An empty one (the check's own, most
    // likely) holds nothing, and the close removes it with its index as usual.
    struct stat log {};
    if (db_ && lstat((path_.native() + "-wal").c_str(), &log) == 0 && log.st_size > 0)
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
    const std::string& from = path_.native();
    const std::string stem = AsideStem(path_);
    // Under the dated name, or with a counter after it when that name (or one of its companions)
    // is taken: no earlier moved file is ever replaced.
    constexpr int kNames = 1000;
    std::string aside;
    int err = 0;
    for (int n = 1; n <= kNames; ++n) {
        aside = n == 1 ? stem : stem + "-" + std::to_string(n);
        // The companions first: a log left beside a fresh file would be replayed into it.
        std::vector<const char*> moved;
        err = 0;
        for (const char* c : kCompanions) {
            const int e = RenameNoReplace(from + c, aside + c);
            if (e == 0) moved.push_back(c);
            if (e != 0 && e != ENOENT) {
                err = e;
                break;
            }
        }
        if (err == 0) err = RenameNoReplace(from, aside);
        if (err == 0) {
            LogWarning("preference store " + path_.string() + " is damaged or not a database: moved it to " +
                       aside + " and started a fresh store");
            return true;
        }
        // Back beside the file, so that all of it moves under the next name (or stays together).
        for (const char* c : moved) (void)RenameNoReplace(aside + c, from + c);
        if (err != EEXIST) break;
    }
    Fail("the file is damaged or not a database and cannot be moved aside to " + aside,
         err == EEXIST ? "every name is taken" : std::strerror(err));
    return false;
}

bool SqlitePreferenceStore::SwitchToWal() {
    // The switch takes the write lock from within a read, which SQLite never waits for (its busy
    // handler would risk a deadlock there), so a busy answer is retried here.
    const int attempts = kBusyTimeoutMs / kSwitchRetryMs;
    for (int attempt = 1;; ++attempt) {
        // The journal mode answers with a row naming the mode in force.
        std::vector<std::string> mode;
        int rc = Rows("PRAGMA journal_mode=WAL", &mode);
        if (rc == SQLITE_DONE && mode == std::vector<std::string>{"wal"}) return true;
        if ((rc & 0xff) == SQLITE_BUSY && attempt < attempts) {
            sqlite3_sleep(kSwitchRetryMs);
            continue;
        }
        if (rc == SQLITE_DONE)
            Fail("cannot switch to the write-ahead log",
                 "the journal mode stays " + (mode.empty() ? std::string("unknown") : mode[0]));
        else
            Fail("cannot switch to the write-ahead log", Reason(rc));
        return false;
    }
}

bool SqlitePreferenceStore::Setup() {
    // A file that is made now, with no log of an earlier one beside it, holds nothing to check;
    // one placed whole holds the table too.
    bool fresh = !AnyFile();
    bool hasTable = false;
    auto place = [&] {
        if (!fresh) return;
        const Placed placed = PlaceFreshFile(path_.native());
        hasTable = placed == Placed::Done;
        // Made by someone else in the meantime: a file found, like any other.
        fresh = placed != Placed::Taken;
    };
    place();
    if (!Connect()) return false;
    Check check = fresh ? Check::Sound : CheckFile(&hasTable);
    if (check == Check::Damaged) {
        if (!MoveAside()) return false;
        fresh = !AnyFile();
        place();
        if (!Connect()) return false;
        check = fresh ? Check::Sound : CheckFile(&hasTable);
        if (check == Check::Damaged) Fail("the fresh file reads as damaged", "");
    }
    if (check != Check::Sound) return false;

    st_ = std::make_unique<Statements>();
    struct {
        sqlite3_stmt** target;
        const char* sql;
    } const statements[] = {
        // Now, whatever the file: it is what recovers from a failed write.
        {&st_->rollback, "ROLLBACK"},
        // Now for a file that was found holding the table, as compiling them is what shows the
        // table can be used (a trigger naming what is not there, say); a file made here holds just
        // the table, so they wait for their first use, as BEGIN and COMMIT always do.
        {&st_->get, kGetSql},
        {&st_->upsert, kUpsertSql},
    };
    const size_t now = !fresh && hasTable ? std::size(statements) : 1;
    for (size_t i = 0; i < now; ++i) {
        const int rc = sqlite3_prepare_v3(db_, statements[i].sql, -1, SQLITE_PREPARE_PERSISTENT,
                                          statements[i].target, nullptr);
        if (rc != SQLITE_OK) {
            Fail("cannot prepare a statement", Reason(rc));
            // Refused as found: a pending log stays beside the file, not copied into it.
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            return false;
        }
    }
    // Only now, with every check passed, is a file that was found changed: the switch to the log
    // rewrites its header.
    if (!SwitchToWal()) return false;

    // FULL syncs the log on every commit: a set survives a power loss once it has returned. The
    // log is copied into the file every 32 pages, not SQLite's thousand (4 MB beside a file of a
    // few pages, which a nearly full disk has no room for), and never kept longer than 256 KB.
    int rc = Exec(kLogSettingsSql);
    if (rc == SQLITE_OK && !hasTable) rc = Exec(kCreateSql);
    if (rc != SQLITE_OK) {
        Fail("cannot prepare the table", Reason(rc));
        return false;
    }
    return true;
}

sqlite3_stmt* SqlitePreferenceStore::Prepared(sqlite3_stmt** slot, const char* sql) const {
    if (!*slot && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK) {
        sqlite3_finalize(*slot);
        *slot = nullptr;
    }
    return *slot;
}

void SqlitePreferenceStore::Warn(const char* what, WarningLimit& limit) const {
    Say(limit, "preference store: " + std::string(what) + ": " + std::string(sqlite3_errmsg(db_)));
}

void SqlitePreferenceStore::Say(WarningLimit& limit, const std::string& line, LogLevel level) const {
    // A full disk fails every save, and a damaged file may fail every read: one line a minute says
    // so as well as thousands.
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    if (limit.said && now < limit.next) {
        ++limit.unsaid;
        return;
    }
    std::string text = line;
    if (limit.unsaid > 0) text += " (and " + std::to_string(limit.unsaid) + " more since the last such line)";
    Log(level, text);
    limit = WarningLimit{now + kWarningInterval, true, 0};
}

bool SqlitePreferenceStore::MayWrite() {
    if (!db_ || held_) return false;
    EndSnapshot();
    return true;
}

void SqlitePreferenceStore::Wrote(bool ok, const char* what) {
    if (ok) {
        if (failing_) Say(recoveryLines_, "preference store: writes reach the file again", LogLevel::Info);
        failing_ = false;
        return;
    }
    // Taken first: the rollback and the checkpoint set the connection's error of their own.
    const std::string why = sqlite3_errmsg(db_);
    const int primary = sqlite3_extended_errcode(db_) & 0xff;
    // A write that failed may leave its transaction open; ended, later writes still commit.
    if (!sqlite3_get_autocommit(db_)) Run(st_->rollback);
    failing_ = true;
    // A write the file refuses for what it holds (a trigger, a constraint of another program)
    // says nothing of the next one; a full disk, or one that fails to write, fails them all.
    if (primary != SQLITE_FULL && primary != SQLITE_IOERR) {
        Say(writeWarnings_, "preference store: " + std::string(what) + ": " + why);
        return;
    }
    // Copied into the file and cut to nothing, the log gives its room back: on a nearly full disk
    // that may be what the next save needs (the file itself keeps its size).
    (void)sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // From now on the log is copied in after every commit, and each write starts it over in place:
    // a save then needs no more room than its own pages, which a disk with none to spare may still
    // hold. It costs one more sync a save, for the rest of the run.
    if (!logAfterEveryCommit_) logAfterEveryCommit_ = Exec("PRAGMA wal_autocheckpoint=1") == SQLITE_OK;
    held_ = true;
    Say(writeWarnings_, "preference store: " + std::string(what) + ": " + why +
                            "; no further write is tried until the game's next save");
}

bool SqlitePreferenceStore::Lookup(sqlite3_stmt* s, const std::string& key, Kind kind) const {
    if (!s) {
        Warn("read failed", readWarnings_);
        return false;
    }
    BindText(s, 1, key);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) Warn("read failed", readWarnings_);
        return false;
    }
    return sqlite3_column_int(s, 0) == kind;
}

std::string SqlitePreferenceStore::GetString(const std::string& key, const std::string& def) const {
    if (!db_) return def;
    HoldSnapshot();
    sqlite3_stmt* s = Prepared(&st_->get, kGetSql);
    ResetOnExit reset{s};
    if (!Lookup(s, key, KIND_TEXT)) return def;
    const unsigned char* text = sqlite3_column_text(s, 1);
    int bytes = sqlite3_column_bytes(s, 1);
    if (!text) return std::string();
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

int32_t SqlitePreferenceStore::GetInt(const std::string& key, int32_t def) const {
    if (!db_) return def;
    HoldSnapshot();
    sqlite3_stmt* s = Prepared(&st_->get, kGetSql);
    ResetOnExit reset{s};
    if (!Lookup(s, key, KIND_INT)) return def;
    // The file may hold a wider number (another program, a hand edit): the nearest one that fits,
    // not its low 32 bits, which would turn a huge count negative.
    const int64_t n = sqlite3_column_int64(s, 2);
    return static_cast<int32_t>(
        std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool SqlitePreferenceStore::Upsert(const std::string& key, Kind kind, const std::string* text, int32_t num) {
    sqlite3_stmt* s = Prepared(&st_->upsert, kUpsertSql);
    if (!s) return false;
    ResetOnExit reset{s};
    BindText(s, 1, key);
    sqlite3_bind_int(s, 2, kind);
    if (text) {
        BindText(s, 3, *text);
        sqlite3_bind_null(s, 4);
    } else {
        sqlite3_bind_null(s, 3);
        sqlite3_bind_int(s, 4, num);
    }
    return sqlite3_step(s) == SQLITE_DONE;
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    if (MayWrite()) Wrote(Upsert(key, KIND_TEXT, &value, 0), "write failed");
}

void SqlitePreferenceStore::SetInt(const std::string& key, int32_t value) {
    if (MayWrite()) Wrote(Upsert(key, KIND_INT, nullptr, value), "write failed");
}

void SqlitePreferenceStore::SetStrings(const std::vector<std::pair<std::string, std::string>>& entries) {
    if (entries.empty() || !MayWrite()) return;
    bool ok = Run(Prepared(&st_->begin, kBeginSql));
    for (auto it = entries.begin(); ok && it != entries.end(); ++it)
        ok = Upsert(it->first, KIND_TEXT, &it->second, 0);
    // A failure rolls back what the transaction holds: all of the entries or none.
    Wrote(ok && Run(Prepared(&st_->commit, kCommitSql)), "write failed");
}

bool SqlitePreferenceStore::HasKey(const std::string& key) const {
    if (!db_) return false;
    HoldSnapshot();
    // The values' own lookup: a statement of its own for the same search was one more to compile
    // at each open.
    sqlite3_stmt* s = Prepared(&st_->get, kGetSql);
    if (!s) {
        Warn("read failed", readWarnings_);
        return false;
    }
    ResetOnExit reset{s};
    BindText(s, 1, key);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Warn("read failed", readWarnings_);
    return rc == SQLITE_ROW;
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
    if (!MayWrite()) return;
    sqlite3_stmt* s = Prepared(&st_->del, "DELETE FROM prefs WHERE key = ?1");
    if (s) BindText(s, 1, key);
    Wrote(Run(s), "delete failed");
}

void SqlitePreferenceStore::DeleteAll() {
    if (!MayWrite()) return;
    Wrote(Run(Prepared(&st_->delAll, "DELETE FROM prefs")), "delete failed");
}

void SqlitePreferenceStore::Flush() {
    if (!db_) return;
    // A snapshot held would keep the checkpoint from reaching the end of the log.
    EndSnapshot();
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        Warn("checkpoint failed", checkpointWarnings_);
}

void SqlitePreferenceStore::BeginReads() { ++readers_; }

void SqlitePreferenceStore::EndReads() {
    if (readers_ == 0) return;
    if (--readers_ == 0 && db_) EndSnapshot();
}

void SqlitePreferenceStore::HoldSnapshot() const {
    // Not inside a transaction of SetStrings' (none is left open between calls, but a failed
    // rollback could leave one).
    if (readers_ == 0 || snapshot_ || !sqlite3_get_autocommit(db_)) return;
    sqlite3_stmt* s = Prepared(&st_->beginRead, kBeginReadSql);
    if (!s) return;  // each read then stands alone, as outside BeginReads
    ResetOnExit reset{s};
    snapshot_ = sqlite3_step(s) == SQLITE_DONE;
}

void SqlitePreferenceStore::EndSnapshot() const {
    if (!snapshot_) return;
    snapshot_ = false;
    // A read that failed may have ended the transaction already.
    if (sqlite3_get_autocommit(db_)) return;
    if (!Run(Prepared(&st_->commit, kCommitSql)) && !sqlite3_get_autocommit(db_)) Run(st_->rollback);
}

}  // namespace engine
