#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <limits>

#include "TempDir.h"
#include "engine/SqlitePreferenceStore.h"

namespace {

using engine::SqlitePreferenceStore;

class SqliteStoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<SqlitePreferenceStore> OpenStore() {
        std::string error;
        auto store = SqlitePreferenceStore::Open(file_, &error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    TempDir dir_;
    std::filesystem::path file_ = dir_ / "prefs.sqlite3";
};

TEST_F(SqliteStoreTest, ValuesSurviveClosingAndReopening) {
    const std::string binary("a\0b\xff\xfe tail", 10);
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetString("plain", "hello");
        store->SetString("empty", "");
        store->SetString("binary", binary);
        store->SetString("quote'); DROP TABLE prefs; --", "still a key");
        store->SetInt("min", std::numeric_limits<int32_t>::min());
        store->SetInt("max", std::numeric_limits<int32_t>::max());
        store->SetInt("zero", 0);
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("plain", "d"), "hello");
    EXPECT_EQ(store->GetString("empty", "d"), "");
    EXPECT_EQ(store->GetString("binary", "d"), binary);
    EXPECT_EQ(store->GetString("quote'); DROP TABLE prefs; --", "d"), "still a key");
    EXPECT_EQ(store->GetInt("min", 7), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("max", 7), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetInt("zero", 7), 0);
    EXPECT_EQ(store->GetString("missing", "d"), "d");
    EXPECT_EQ(store->GetInt("missing", 7), 7);
}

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
        EXPECT_FALSE(store->HasKey("A"));
        store->DeleteKey("a");
        store->DeleteKey("never there");
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->HasKey("b"));
    }
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->HasKey("a"));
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
        store->SetInt("v", 1);
        store->SetStrings({{"v", "one"}, {"v_s", "digest"}});
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("v", "d"), "one");
    EXPECT_EQ(store->GetString("v_s", "d"), "digest");
}

TEST_F(SqliteStoreTest, FileUsesTheWriteAheadLogAndFlushCheckpointsIt) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetString("k", std::string(10000, 'x'));
    auto wal = std::filesystem::path(file_.string() + "-wal");
    ASSERT_TRUE(std::filesystem::exists(wal));
    EXPECT_GT(std::filesystem::file_size(wal), 0u);
    store->Flush();
    EXPECT_EQ(std::filesystem::file_size(wal), 0u);

    // A second connection sees the committed value and the journal mode kept in the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT kind, length(text) FROM prefs WHERE key = 'k'", -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 1), 10000);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(SqliteStoreTest, OpenFailsWithAClearErrorWhereNoFileCanBeMade) {
    std::ofstream(dir_ / "plain-file") << "x";
    std::ofstream(dir_ / "not-a-db.sqlite3") << std::string(4096, 'z');
    struct Case {
        const char* name;
        std::filesystem::path path;
    } const cases[] = {
        {"folder missing", dir_ / "no-such-folder" / "prefs.sqlite3"},
        {"parent is a file", dir_ / "plain-file" / "prefs.sqlite3"},
        {"not a database", dir_ / "not-a-db.sqlite3"},
        // Unwritable even for root.
        {"read-only system folder", "/proc/kolvina-prefs.sqlite3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(SqlitePreferenceStore::Open(c.path, &error), nullptr);
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    }
}

TEST_F(SqliteStoreTest, OpenFailsInAnUnwritableFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    auto locked = dir_ / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::string error;
    EXPECT_EQ(SqlitePreferenceStore::Open(locked / "prefs.sqlite3", &error), nullptr);
    EXPECT_NE(error.find("prefs.sqlite3"), std::string::npos) << error;
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(SqliteStoreTest, AFailedStoreReadsDefaultsAndIgnoresWrites) {
    SqlitePreferenceStore store(dir_ / "missing" / "prefs.sqlite3");
    EXPECT_FALSE(store.ok());
    EXPECT_FALSE(store.error().empty());
    store.SetString("a", "1");
    store.SetInt("b", 1);
    EXPECT_EQ(store.GetString("a", "d"), "d");
    EXPECT_EQ(store.GetInt("b", 7), 7);
    EXPECT_FALSE(store.HasKey("a"));
}

}  // namespace
