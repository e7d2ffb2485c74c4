#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CountingStore.h"
#include "TestOptions.h"
#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "persistence/GameUser.h"
#include "persistence/Storage.h"
#include "services/InitScript.h"

namespace {

using Json = nlohmann::ordered_json;

class GameUserTest : public ::testing::Test {
  protected:
    // The runtime takes ownership of the store; store_ is only a borrowed pointer for looking into
    // it, valid as long as rt_ keeps that store.
    GameUserTest() {
        auto store = std::make_unique<CountingStore>();
        store_ = store.get();
        rt_.SetPrefs(std::move(store));
        Storage::Init(Storage::DefaultSalt);
    }

    // The stored document, parsed by the test itself.
    Json StoredDocument() const { return Json::parse(store_->GetString("key_useInfo", "null")); }
    int RecordWrites() const { return store_->WritesOf("key_useInfo"); }

    // A record unlike the default in every field.
    static GameUser Sample() {
        GameUser u;
        u.guideStep = 4;
        u.alreadyRate = true;
        u.bestRecord = 9'007'199'254'740'993;  // beyond a double's exact integers
        u.nowTheme = 3;
        u.forceTheme = true;
        u.forceChristmas = true;
        // Equal to the current version, so reading the sample back starts no migration.
        u.version = 2;
        u.lastGames = {0, 5, 12, 1, 3};
        u.lastTime = 83.35f;
        u.lastRecord = 123'456;
        u.dateStr = "2024-12-24 \xe5\x9c\xa3\xe8\xaf\x9e";
        u.lastTipTimes = 2;
        u.lastTipTimeCount = 1'704'067'200;
        u.isNewGame = false;
        return u;
    }

    engine::Runtime rt_{TestOptions()};
    CountingStore* store_ = nullptr;
};

TEST_F(GameUserTest, FirstStartHasNoRecordAndTheDefaults) {
    EXPECT_FALSE(GameUser::ReadFromLocal());
    const GameUser& u = *GameUser::Instance;
    // -1 stands for no best result yet, which keeps it apart from a real score of 0.
    EXPECT_EQ(u.bestRecord, -1);
    EXPECT_EQ(u.guideStep, 0);
    EXPECT_TRUE(u.isNewGame);
    EXPECT_TRUE(u.lastGames.empty());
    EXPECT_EQ(u.version, InitScript::version);
    EXPECT_EQ(u.version, 2);
    EXPECT_EQ(RecordWrites(), 0);
}

TEST_F(GameUserTest, DocumentHasTheFieldsInDeclarationOrderWithTheirJsonTypes) {
    *GameUser::Instance = Sample();
    GameUser::Save();
    Json doc = StoredDocument();
    ASSERT_TRUE(doc.is_object());
    std::vector<std::string> keys;
    for (const auto& item : doc.items()) keys.push_back(item.key());
    const std::vector<std::string> expected = {
        "guideStep",      "alreadyRate",  "bestRecord",       "nowTheme",  "forceTheme",
        "forceChristmas", "version",      "lastGames",        "lastTime",  "lastRecord",
        "dateStr",        "lastTipTimes", "lastTipTimeCount", "isNewGame", "lastMoves"};
    EXPECT_EQ(keys, expected);

    EXPECT_TRUE(doc.at("guideStep").is_number_integer());
    EXPECT_TRUE(doc.at("alreadyRate").is_boolean());
    EXPECT_EQ(doc.at("bestRecord").get<int64_t>(), 9'007'199'254'740'993);
    EXPECT_TRUE(doc.at("forceChristmas").is_boolean());
    EXPECT_EQ(doc.at("lastGames"), Json::parse("[0,5,12,1,3]"));
    EXPECT_TRUE(doc.at("lastTime").is_number());
    EXPECT_EQ(doc.at("lastTime").get<float>(), 83.35f);
    EXPECT_TRUE(doc.at("dateStr").is_string());
    EXPECT_TRUE(doc.at("isNewGame").is_boolean());
}

TEST_F(GameUserTest, SavedRecordReadsBackEqual) {
    *GameUser::Instance = Sample();
    GameUser::Save();
    *GameUser::Instance = GameUser{};
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(*GameUser::Instance, Sample());
    // The JSON texts are compared too, so the check does not rest on the record's equality
    // operator alone.
    EXPECT_EQ(GameUser::Instance->ToJson(), Sample().ToJson());
}

TEST_F(GameUserTest, MissingKeysTakeDefaultsAndUnknownKeysAreIgnored) {
    Storage::WriteConfig(Storage::TypeInfos,
                         R"({"bestRecord":500,"guideStep":4,"futureField":{"a":[1,2]},"version":2})");
    ASSERT_TRUE(GameUser::ReadFromLocal());
    GameUser expected;
    expected.bestRecord = 500;
    expected.guideStep = 4;
    EXPECT_EQ(*GameUser::Instance, expected);
    EXPECT_EQ(GameUser::Instance->lastTipTimeCount, 0);
}

TEST_F(GameUserTest, UnreadableDocumentsReadAsTheDefaultRecordAndAreOverwritten) {
    const char* const documents[] = {
        "",
        "not json",
        R"({"guideStep":4)",
        "[1,2,3]",
        "42",
        "null",
        R"({"guideStep":"4"})",
        R"({"guideStep":4.5})",
        R"({"bestRecord":null})",
        R"({"alreadyRate":1})",
        R"({"lastGames":[1,"2"]})",
        R"({"lastGames":{"0":1}})",
        R"({"lastTime":"12"})",
        R"({"dateStr":7})",
        R"({"isNewGame":"true"})",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        *GameUser::Instance = GameUser{};
        Storage::WriteConfig(Storage::TypeInfos, text);
        engine::LogCapture log;
        EXPECT_FALSE(GameUser::ReadFromLocal());
        EXPECT_EQ(*GameUser::Instance, GameUser());
        // The empty text is simply no record; anything else is worth a line.
        EXPECT_EQ(log.Lines(), *text ? 1 : 0) << log.Text();

        GameUser::Instance->bestRecord = 77;
        GameUser::Save();
        *GameUser::Instance = GameUser{};
        ASSERT_TRUE(GameUser::ReadFromLocal());
        EXPECT_EQ(GameUser::Instance->bestRecord, 77);
    }
}

// The edit goes straight to the store and only adds a space after the brace. The JSON still means
// the same, so the refusal can come only from the digest no longer matching the text.
TEST_F(GameUserTest, RecordRejectedByTheGuardIsTheDefault) {
    *GameUser::Instance = Sample();
    GameUser::Save();
    // A hand edit that keeps the JSON valid, without a matching digest.
    store_->SetString("key_useInfo", Sample().ToJson().replace(0, 1, "{ "));
    *GameUser::Instance = GameUser{};
    EXPECT_FALSE(GameUser::ReadFromLocal());
    EXPECT_EQ(*GameUser::Instance, GameUser());
}

TEST_F(GameUserTest, VersionOneRecordIsMigratedAndSavedOnce) {
    GameUser old = Sample();
    old.version = 1;
    Storage::WriteConfig(Storage::TypeInfos, old.ToJson());
    // Forgets the write made by the setup, so the single write counted below is the one the
    // migration makes.
    store_->writes.clear();

    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(GameUser::Instance->version, 2);
    EXPECT_EQ(RecordWrites(), 1);
    EXPECT_EQ(StoredDocument().at("version").get<int>(), 2);
    // Everything else is kept.
    GameUser migrated = old;
    // The expected record differs from the old one in its version alone, so any other field
    // touched by the migration fails the comparison.
    migrated.version = 2;
    EXPECT_EQ(*GameUser::Instance, migrated);
}

TEST_F(GameUserTest, CurrentVersionRecordIsNotRewritten) {
    Storage::WriteConfig(Storage::TypeInfos, Sample().ToJson());
    store_->writes.clear();
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(RecordWrites(), 0);
    EXPECT_EQ(*GameUser::Instance, Sample());
}

TEST_F(GameUserTest, ClearLastGameDataForgetsTheGameAndRearmsTheRevive) {
    *GameUser::Instance = Sample();
    GameUser::Instance->ClearLastGameData();
    // Clearing changes only the instance in memory; without the Save that follows, the old game
    // would still be in the store.
    EXPECT_EQ(RecordWrites(), 0);  // the callers save
    GameUser::Save();

    *GameUser::Instance = GameUser{};
    ASSERT_TRUE(GameUser::ReadFromLocal());
    const GameUser& u = *GameUser::Instance;
    EXPECT_TRUE(u.lastGames.empty());
    EXPECT_EQ(u.lastRecord, 0);
    EXPECT_EQ(u.lastTime, 0);
    EXPECT_EQ(u.lastTipTimes, 0);
    EXPECT_EQ(u.lastTipTimeCount, 0);
    EXPECT_TRUE(u.isNewGame);
    // The rest of the record stays.
    EXPECT_EQ(u.bestRecord, Sample().bestRecord);
    EXPECT_EQ(u.guideStep, Sample().guideStep);
    EXPECT_EQ(u.nowTheme, Sample().nowTheme);
}

TEST_F(GameUserTest, NonFinitePlayTimeIsStoredAsZeroSoTheRecordStaysReadable) {
    *GameUser::Instance = Sample();
    // JSON has no infinity, and nlohmann writes such a number as null. A null in a number field
    // costs the whole record, as the bestRecord case above shows, so the time must become 0 before
    // it is written.
    GameUser::Instance->lastTime = std::numeric_limits<float>::infinity();
    GameUser::Save();
    *GameUser::Instance = GameUser{};
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(GameUser::Instance->lastTime, 0);
    // The best score surviving shows that the record was really read and not replaced by the
    // default, whose time is 0 as well.
    EXPECT_EQ(GameUser::Instance->bestRecord, Sample().bestRecord);
}

}  // namespace
