#include "engine/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include "engine/Log.h"

namespace engine {

struct SqlitePreferenceStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {get, upsert, has, del, delAll, begin, commit, rollback}) sqlite3_finalize(s);
    }
};

namespace {

// Leaves a statement ready for its next use whatever happened to it.
struct ResetOnExit {
    sqlite3_stmt* s;
    ~ResetOnExit() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

int BindText(sqlite3_stmt* s, int index, const std::string& text) {
    // Bound with its length: embedded zero bytes and any byte sequence survive unchanged.
    return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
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

void SqlitePreferenceStore::Fail(const std::string& what) {
    error_ = "preference store " + path_.string() + ": " + what;
    if (db_) error_ += ": " + std::string(sqlite3_errmsg(db_));
}

void SqlitePreferenceStore::Close() {
    st_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqlitePreferenceStore::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqlitePreferenceStore::Setup() {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Fail("cannot create or open the file");
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another process may be recovering the log right after a crash; wait for it.
    sqlite3_busy_timeout(db_, 5000);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Fail("the file is read-only");
        return false;
    }

    // The journal mode answers with a row naming the mode in force.
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) != SQLITE_OK) {
        Fail("not a preference store");
        return false;
    }
    rc = sqlite3_step(mode);
    const unsigned char* modeName = rc == SQLITE_ROW ? sqlite3_column_text(mode, 0) : nullptr;
    bool wal = modeName && std::string(reinterpret_cast<const char*>(modeName)) == "wal";
    sqlite3_finalize(mode);
    if (!wal) {
        Fail("cannot switch to the write-ahead log");
        return false;
    }
    // FULL syncs the log on every commit: a set survives a power loss once it has returned.
    if (!Exec("PRAGMA synchronous=FULL") ||
        !Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
              "text TEXT, num INTEGER)")) {
        Fail("cannot prepare the table");
        return false;
    }

    st_ = std::make_unique<Statements>();
    struct {
        sqlite3_stmt** target;
        const char* sql;
    } const statements[] = {
        {&st_->get, "SELECT kind, text, num FROM prefs WHERE key = ?1"},
        {&st_->upsert,
         "INSERT INTO prefs(key, kind, text, num) VALUES(?1, ?2, ?3, ?4) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, text = excluded.text, num = excluded.num"},
        {&st_->has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&st_->del, "DELETE FROM prefs WHERE key = ?1"},
        {&st_->delAll, "DELETE FROM prefs"},
        {&st_->begin, "BEGIN IMMEDIATE"},
        {&st_->commit, "COMMIT"},
        {&st_->rollback, "ROLLBACK"},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.target, nullptr) != SQLITE_OK) {
            Fail("cannot prepare a statement");
            return false;
        }
    }
    return true;
}

void SqlitePreferenceStore::Warn(const char* what) const {
    LogWarning("preference store: " + std::string(what) + ": " + std::string(sqlite3_errmsg(db_)));
}

bool SqlitePreferenceStore::Lookup(const std::string& key, Kind kind) const {
    sqlite3_stmt* s = st_->get;
    BindText(s, 1, key);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) Warn("read failed");
        return false;
    }
    return sqlite3_column_int(s, 0) == kind;
}

std::string SqlitePreferenceStore::GetString(const std::string& key, const std::string& def) const {
    if (!db_) return def;
    ResetOnExit reset{st_->get};
    if (!Lookup(key, KIND_TEXT)) return def;
    const unsigned char* text = sqlite3_column_text(st_->get, 1);
    int bytes = sqlite3_column_bytes(st_->get, 1);
    if (!text) return std::string();
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

int32_t SqlitePreferenceStore::GetInt(const std::string& key, int32_t def) const {
    if (!db_) return def;
    ResetOnExit reset{st_->get};
    if (!Lookup(key, KIND_INT)) return def;
    return static_cast<int32_t>(sqlite3_column_int64(st_->get, 2));
}

bool SqlitePreferenceStore::Upsert(const std::string& key, Kind kind, const std::string* text, int32_t num) {
    sqlite3_stmt* s = st_->upsert;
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
    if (!db_) return;
    if (!Upsert(key, KIND_TEXT, &value, 0)) Warn("write failed");
}

void SqlitePreferenceStore::SetInt(const std::string& key, int32_t value) {
    if (!db_) return;
    if (!Upsert(key, KIND_INT, nullptr, value)) Warn("write failed");
}

void SqlitePreferenceStore::SetStrings(const std::vector<std::pair<std::string, std::string>>& entries) {
    if (!db_ || entries.empty()) return;
    auto run = [](sqlite3_stmt* s) {
        ResetOnExit reset{s};
        return sqlite3_step(s) == SQLITE_DONE;
    };
    if (!run(st_->begin)) {
        Warn("write failed");
        return;
    }
    for (const auto& [key, value] : entries) {
        if (!Upsert(key, KIND_TEXT, &value, 0)) {
            Warn("write failed");
            run(st_->rollback);
            return;
        }
    }
    if (!run(st_->commit)) {
        Warn("write failed");
        // A commit that failed may leave the transaction open; end it so later sets still commit.
        if (!sqlite3_get_autocommit(db_)) run(st_->rollback);
    }
}

bool SqlitePreferenceStore::HasKey(const std::string& key) const {
    if (!db_) return false;
    sqlite3_stmt* s = st_->has;
    ResetOnExit reset{s};
    BindText(s, 1, key);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Warn("read failed");
    return rc == SQLITE_ROW;
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
    if (!db_) return;
    sqlite3_stmt* s = st_->del;
    ResetOnExit reset{s};
    BindText(s, 1, key);
    if (sqlite3_step(s) != SQLITE_DONE) Warn("delete failed");
}

void SqlitePreferenceStore::DeleteAll() {
    if (!db_) return;
    sqlite3_stmt* s = st_->delAll;
    ResetOnExit reset{s};
    if (sqlite3_step(s) != SQLITE_DONE) Warn("delete failed");
}

void SqlitePreferenceStore::Flush() {
    if (!db_) return;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        Warn("checkpoint failed");
}

}  // namespace engine
