// Stored values out of their ranges (a hand edit, another program, a writer bug) read back as the
// nearest valid one, with one warning naming the entry, and are saved back so.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "TestOptions.h"
#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "persistence/Storage.h"

namespace {

using Json = nlohmann::ordered_json;

enum class Where {
    TipCount,  // stored: the number in the store's file, as another program may write it
    Pending,   // stored: the counts of an interrupted tip save
    Record,    // stored: the player record's text
};

struct RangeCase {
    Where where;
    const char* entry;     // the tip key or the record's field
    std::string stored;    // as Where says
    const char* readBack;  // JSON of the value read back
    bool warned;
};

// A number under key written straight into the store's file.
void WriteRawNumber(const std::filesystem::path& file, const std::string& key, const std::string& number) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const std::string sql =
        "INSERT OR REPLACE INTO prefs(key, kind, num) VALUES('" + key + "', 2, " + number + ")";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

int LinesNaming(const std::string& text, const std::string& entry) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.find(entry) != std::string::npos;
    return n;
}

TEST(StoredRangeTest, OutOfRangeValuesReadAsTheNearestValidOneWithAWarning) {
    const std::string max = std::to_string(RewardScriptableObject::kMaxTipCount);
    const RangeCase cases[] = {
        {Where::TipCount, "LightTip", "2147483648", "99999", true},
        {Where::TipCount, "RemoveTip", "-9223372036854775808", "0", true},
        {Where::TipCount, "UndoTip", "-1", "0", true},
        {Where::TipCount, "UndoTip", std::to_string(RewardScriptableObject::kMaxTipCount + 1), "99999", true},
        {Where::TipCount, "LightTip", max, "99999", false},
        {Where::TipCount, "RemoveTip", "0", "0", false},

        {Where::Pending, "RemoveTip", R"({"RemoveTip":-5})", "0", true},
        {Where::Pending, "UndoTip", R"({"UndoTip":100000})", "99999", true},
        {Where::Pending, "LightTip", R"({"LightTip":18446744073709551615})", "99999", true},
        {Where::Pending, "UndoTip", R"({"UndoTip":99999})", "99999", false},
        {Where::Pending, "LightTip", R"({"LightTip":0})", "0", false},

        {Where::Record, "guideStep", R"({"guideStep":-1})", "0", true},
        {Where::Record, "guideStep", R"({"guideStep":5})", "4", true},
        {Where::Record, "guideStep", R"({"guideStep":2147483648})", "4", true},
        {Where::Record, "guideStep", R"({"guideStep":4})", "4", false},
        {Where::Record, "guideStep", R"({"guideStep":0})", "0", false},
        {Where::Record, "lastGames", R"({"lastGames":[3,1000,2]})", "[3,61,2]", true},
        {Where::Record, "lastGames", R"({"lastGames":[62,-1,5]})", "[61,0,5]",
         true},  // one line for the list
        {Where::Record, "lastGames", R"({"lastGames":[1,-2147483649]})", "[1,0]", true},
        {Where::Record, "lastGames", R"({"lastGames":[0,61]})", "[0,61]", false},
        {Where::Record, "lastRecord", R"({"lastRecord":-1})", "0", true},
        {Where::Record, "lastRecord", R"({"lastRecord":0})", "0", false},
        {Where::Record, "bestRecord", R"({"bestRecord":-2})", "-1", true},
        {Where::Record, "bestRecord", R"({"bestRecord":-9223372036854775808})", "-1", true},
        {Where::Record, "bestRecord", R"({"bestRecord":9223372036854775808})", "9223372036854775807", true},
        {Where::Record, "bestRecord", R"({"bestRecord":-1})", "-1", false},
        {Where::Record, "lastTime", R"({"lastTime":-0.5})", "0", true},
        {Where::Record, "lastTime", R"({"lastTime":1e39})", "3.4028234663852886e+38", true},
        {Where::Record, "lastTime", R"({"lastTime":0})", "0", false},
        {Where::Record, "lastTipTimes", R"({"lastTipTimes":-1})", "0", true},
        {Where::Record, "lastTipTimes", R"({"lastTipTimes":2147483648})", "2147483647", true},
        {Where::Record, "lastTipTimeCount", R"({"lastTipTimeCount":-1})", "0", true},
        {Where::Record, "lastTipTimeCount", R"({"lastTipTimeCount":0})", "0", false},
        {Where::Record, "nowTheme", R"({"nowTheme":-2147483649})", "-2147483648", true},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " stored as " + c.stored);
        TempDir dir;
        const auto file = dir / "prefs.sqlite3";
        engine::RuntimeOptions options = TestOptions();
        options.prefs = engine::SqlitePreferenceStore::Open(file);
        ASSERT_NE(options.prefs, nullptr);
        engine::Runtime rt(std::move(options));
        Storage::Init(Storage::DefaultSalt);
        auto& prefs = rt.prefs();

        Json read;
        int otherLines = 0;
        {
            engine::LogCapture log;
            switch (c.where) {
                case Where::TipCount:
                    WriteRawNumber(file, c.entry, c.stored);
                    read = RewardScriptableObject::StoredCount(c.entry);
                    // Stored back: the next read and the next save start from the kept value.
                    EXPECT_EQ(prefs.GetInt(c.entry, -7), read.get<int32_t>());
                    EXPECT_EQ(RewardScriptableObject::StoredCount(c.entry), read.get<int32_t>());
                    break;
                case Where::Pending:
                    prefs.SetString(RewardScriptableObject::PendingKey, c.stored);
                    RewardScriptableObject::CompletePending();
                    read = prefs.GetInt(c.entry, -7);
                    otherLines = 1;  // the note that the interrupted save was completed
                    break;
                case Where::Record:
                    Storage::WriteConfig(Storage::TypeInfos, c.stored);
                    ASSERT_TRUE(GameUser::ReadFromLocal()) << log.Text();
                    GameUser::Save();
                    read = Json::parse(Storage::ReadConfig(Storage::TypeInfos, "")).at(c.entry);
                    break;
            }
            EXPECT_EQ(LinesNaming(log.Text(), c.entry), c.warned ? 1 : 0) << log.Text();
            EXPECT_EQ(log.Lines(), (c.warned ? 1 : 0) + otherLines) << log.Text();
        }
        EXPECT_EQ(read, Json::parse(c.readBack));
    }
}

}  // namespace
