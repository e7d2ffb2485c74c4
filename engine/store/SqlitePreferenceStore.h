// The real preference store: one SQLite file in the data folder, one row per key.
// Every set is its own committed transaction (WAL journal, synchronous=FULL), so a value is on
// disk when the call returns, even if the process dies or the power goes right after.
// A file that is not a database, or is damaged, is moved aside (never deleted) and a fresh store
// takes its place; another program's database is refused and left as it was.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePreferenceStore : public PreferenceStore {
  public:
    // Opens (creating if needed) the store file. On failure the store stays empty and ignores
    // writes; ok() is false and error() says why. Prefer Open().
    explicit SqlitePreferenceStore(const std::filesystem::path& path);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    // The store at path, or nullptr with *error set (if given) when the file cannot be created
    // or opened for writing (e.g. in an unwritable data folder), holds another program's tables,
    // is in a file format SQLite here reads but does not write, or is damaged and cannot be moved
    // aside.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& path,
                                                       std::string* error = nullptr);

    bool ok() const { return db_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

    std::string GetString(const std::string& key, const std::string& def = "") const override;
    int32_t GetInt(const std::string& key, int32_t def = 0) const override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int32_t value) override;
    // One transaction for all entries.
    void SetStrings(const std::vector<std::pair<std::string, std::string>>& entries) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    // Checkpoints the write-ahead log into the main file.
    void Flush() override;
    void BeginReads() override;
    void EndReads() override;
    bool writesFailing() const override { return failing_; }
    void RetryWrites() override { held_ = false; }

    // The clock that spaces the warnings of failed reads and writes to one line a minute of each
    // (tests hand in their own).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void SetClock(Clock clock) { clock_ = std::move(clock); }

  private:
    // A warning said at most once a minute; the next line counts those held back meanwhile.
    struct WarningLimit {
        std::chrono::steady_clock::time_point next{};
        bool said = false;
        int unsaid = 0;
    };
    enum Kind : int { KIND_TEXT = 1, KIND_INT = 2 };
    enum class Check { Sound, Damaged, Failed };
    struct Statements;

    bool Setup();
    bool Connect();
    // Reads what the file holds, before anything in it is changed; *hasTable tells whether a
    // sound file already holds the table.
    Check CheckFile(bool* hasTable);
    // Whether the prefs table is laid out as this store makes it (primary key included) in *ours;
    // SQLITE_DONE when the layout was read, else the error.
    int TableLayoutIsOurs(bool* ours);
    // Whether the file or one of SQLite's files beside it is there.
    bool AnyFile() const;
    // Renames the file (and SQLite's files beside it) to a dated name in the same folder.
    bool MoveAside();
    bool SwitchToWal();
    // The given column of every row of sql; SQLITE_DONE when all were read, else the error.
    int Rows(const char* sql, std::vector<std::string>* out, int column = 0);
    // The names of the file's own tables, in no set order; answers as Rows does.
    int Tables(std::vector<std::string>* out);
    // What stands behind a failed step with result code rc, in words.
    std::string Reason(int rc) const;
    void Fail(const std::string& what, const std::string& why);
    void Close();
    int Exec(const char* sql);
    bool Upsert(const std::string& key, Kind kind, const std::string* text, int32_t num);
    // The statement in *slot, prepared on its first use; nullptr when it cannot be.
    sqlite3_stmt* Prepared(sqlite3_stmt** slot, const char* sql) const;
    // Says "preference store: what: SQLite's reason", within limit.
    void Warn(const char* what, WarningLimit& limit) const;
    void Say(WarningLimit& limit, const std::string& line, LogLevel level = LogLevel::Warning) const;
    // Whether a write may be tried now: the store is open and no failed write holds writes back.
    bool MayWrite();
    // After a write: a failure ends the transaction it left open and warns; one of a full or
    // failing disk also checkpoints the log (its room may be what the disk lacks) and holds writes
    // back until RetryWrites.
    void Wrote(bool ok, const char* what);
    // Steps the lookup s (nullptr when it could not be prepared) of key; true when it stands on a
    // row of that kind (the caller resets it).
    bool Lookup(sqlite3_stmt* s, const std::string& key, Kind kind) const;
    // Inside BeginReads, opens the shared snapshot unless it is open (the next read takes it).
    void HoldSnapshot() const;
    // Ends the shared snapshot, if one is open.
    void EndSnapshot() const;

    std::filesystem::path path_;
    std::string error_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
    int readers_ = 0;                // BeginReads not yet ended
    mutable bool snapshot_ = false;  // a transaction of our own holds the reads' snapshot
    bool failing_ = false;           // the last write failed
    bool held_ = false;              // the disk failed a write: none is tried until RetryWrites
    Clock clock_;
    bool logAfterEveryCommit_ = false;  // since a write failed, see Wrote
    mutable WarningLimit readWarnings_, writeWarnings_, checkpointWarnings_, recoveryLines_;
};

}  // namespace engine
