#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "TestOptions.h"
#include "services/DesktopBridgePlatform.h"
#include "services/NullBridgePlatform.h"
#include "services/ads/TarvelAdsInstance.h"
#include "services/ads/TarvelNativeInstance.h"

using com::tarvel::BridgeLog;
using com::tarvel::DesktopBridgePlatform;
using com::tarvel::TarvelAds;
using com::tarvel::TarvelNative;

// Every message the game sends, byte for byte.
TEST(BridgeMessages, TemplatesAreExact) {
    // The built text is compared as a plain string, so spacing and key order count as well as the
    // values. The label tells which row failed.
    struct Case {
        const char* what;
        std::string built;
        const char* expected;
    };
    const Case cases[] = {
        {"score 1234567", TarvelNative::UploadScoreMessage("CgkIboardid123456", 1234567),
         R"({"category":"CgkIboardid123456","score":1234567})"},
        {"score 0", TarvelNative::UploadScoreMessage("zumbri_leaderboard", 0),
         R"({"category":"zumbri_leaderboard","score":0})"},
        {"leaderboard display", TarvelNative::ShowRankMessage("zumbri_leaderboard", 2),
         R"({    "category": "zumbri_leaderboard","timeScope": 2})"},
        {"share with link",
         TarvelNative::ShareMessage("I scored big!", "https://example.org/k", "/data/CacheData"),
         R"({    "text": "I scored big! https://example.org/k",    "imgPath": "/data/CacheData/share.png"})"},
        {"share without link", TarvelNative::ShareMessage("I scored big!", "", "/data/CacheData"),
         R"({    "text": "I scored big! ",    "imgPath": "/data/CacheData/share.png"})"},
        {"reminder", TarvelNative::LocalNoticeMessage("Let's play Kolvina!"),
         R"({"key":"kolvina_daily", "content":"Let's play Kolvina!", "isRepeat":true, "delayTim":82800, "badgeNum":1})"},
        {"pass event", TarvelAds::PassEventMessage(98765), R"({"event":"pass","num":98765})"},
        {"theme event", TarvelAds::ThemeEventMessage(3), "theme3"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.what;
}

// A quote, a backslash or a line break inside a localised text must not break the message.
TEST(BridgeMessages, InsertedTextsAreEscapedAndStayValidJson) {
    std::string share = TarvelNative::ShareMessage("Say \"hi\"\nnow", "a\\b", "C:\\Games\\Kolvina");
    // In this raw string \n is a backslash and an n, the escaped form of the line break passed in.
    // The path's backslashes are doubled, while the slash before share.png stays single.
    EXPECT_EQ(share, R"({    "text": "Say \"hi\"\nnow a\\b",    "imgPath": "C:\\Games\\Kolvina/share.png"})");
    // Parsing throws on malformed JSON, and the decoded fields must give back the original
    // characters, so this catches both missing and doubled escapes.
    auto doc = nlohmann::json::parse(share);
    EXPECT_EQ(doc.at("text").get<std::string>(), "Say \"hi\"\nnow a\\b");
    EXPECT_EQ(doc.at("imgPath").get<std::string>(), "C:\\Games\\Kolvina/share.png");

    // JSON forbids raw control characters inside strings, so the tab and \x01 must both be escaped
    // for this parse to succeed.
    auto notice = nlohmann::json::parse(TarvelNative::LocalNoticeMessage("Tab\there \x01 \"x\""));
    EXPECT_EQ(notice.at("content").get<std::string>(), "Tab\there \x01 \"x\"");
    // Non-ASCII text passes through unchanged.
    EXPECT_EQ(TarvelNative::JsonEscape("合体させよう！ Играть"), "合体させよう！ Играть");
}

class BridgeTest : public ServicesTest {};

TEST_F(BridgeTest, NullBridgeAnswersEveryCommandWithTheEmptyTextAndLogsIt) {
    for (int32_t code :
         {TarvelNative::TN_GETLANGUAGE, TarvelNative::TN_GETSHARELINK, TarvelNative::TN_UPLOADSCORE})
        EXPECT_EQ(TarvelNative::invokeNative(code, "{}"), "");
    EXPECT_EQ(TarvelAds::invokeAds(TarvelAds::TA_IS_NGS_CACHE, ""), "");
    EXPECT_EQ(TarvelAds::invokeAds(TarvelAds::TA_GET_FIREBASE_OLPARAMS, "zumbri_data"), "");
    const auto& log = BridgeLog::Entries();
    // Both bridges write to one list in call order: three native entries, then two ads entries at
    // indexes 3 and 4. The exact size also requires the log to be empty when the test starts.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].bridge, "native");
    EXPECT_EQ(log[0].type, TarvelNative::TN_GETLANGUAGE);
    EXPECT_EQ(log[0].msg, "{}");
    EXPECT_EQ(log[4].bridge, "ads");
    EXPECT_EQ(log[4].msg, "zumbri_data");
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_IS_NGS_CACHE), 1);
}

TEST_F(BridgeTest, LogFileGetsOneLinePerCommand) {
    TempFolder dir;
    auto file = dir.path() / "bridge.log";
    BridgeLog::SetFile(file.string());
    TarvelNative::invokeNative(TarvelNative::TN_SHOWRATE, "");
    TarvelAds::invokeAds(TarvelAds::TA_SHOW_NGS, "");
    // Logging is turned away from the file before it is read back, and before the temporary folder
    // goes at the end of the test.
    BridgeLog::SetFile("");
    std::ifstream in(file);
    std::string a, b, c;
    ASSERT_TRUE(std::getline(in, a));
    ASSERT_TRUE(std::getline(in, b));
    // A third read has to fail, which proves that no further line was written.
    EXPECT_FALSE(std::getline(in, c));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the rest of the line is free.
    EXPECT_EQ(a.rfind("native 106", 0), 0u) << a;
    EXPECT_EQ(b.rfind("ads 105", 0), 0u) << b;
}

TEST_F(BridgeTest, ShareWithTheNullBridgeEndsWithASingleSpace) {
    std::string link = TarvelNative::invokeNative(TarvelNative::TN_GETSHARELINK, "");
    std::string msg = TarvelNative::ShareMessage("Beat me!", link, "/d");
    // The link is empty, so the text is "Beat me!", the separating space and nothing more.
    // Including the closing quote and comma in the search makes a second space fail.
    EXPECT_NE(msg.find("\"text\": \"Beat me! \","), std::string::npos) << msg;
}

TEST_F(BridgeTest, TwoSubscriptionsOfOneHandlerAreBothCalledAndOneRemovalRemovesOne) {
    auto* bridge = rt().tree().CreateNode("TarvelNative")->AddComponent<com::tarvel::TarvelNativeInstance>();
    int calls = 0;
    auto handler = [&](int32_t type, const std::string& msg) {
        EXPECT_EQ(type, TarvelNative::IG_GRANTEDNOTIFICATION);
        EXPECT_EQ(msg, "true");
        ++calls;
    };
    auto first = bridge->mCallBack.Add(handler);
    // The same handler is added again on purpose: if duplicates were merged, the first callback
    // would count 1 instead of 2. Each handle removes its own entry, so the count goes 2, 3 and
    // then stays at 3.
    auto second = bridge->mCallBack.Add(handler);
    bridge->NativeCallback(TarvelNative::IG_GRANTEDNOTIFICATION, "true");
    EXPECT_EQ(calls, 2);
    first.Reset();
    bridge->NativeCallback(TarvelNative::IG_GRANTEDNOTIFICATION, "true");
    EXPECT_EQ(calls, 3);
    second.Reset();
    bridge->NativeCallback(TarvelNative::IG_GRANTEDNOTIFICATION, "true");  // dropped
    EXPECT_EQ(calls, 3);
}

TEST_F(BridgeTest, AdsCallbacksReachSubscribersInOrder) {
    auto* bridge = rt().tree().CreateNode("TarvelAds")->AddComponent<com::tarvel::TarvelAdsInstance>();
    std::vector<std::string> seen;
    auto a = bridge->mCallBack.Add([&](int32_t t, const std::string& m) {
        seen.push_back(std::string(1, 'a').append(std::to_string(t)).append(m));
    });
    auto b = bridge->mCallBack.Add([&](int32_t t, const std::string& m) {
        seen.push_back(std::string(1, 'b').append(std::to_string(t)).append(m));
    });
    bridge->AdsCallback(TarvelAds::TA_IG_RV, "true");
    // Each entry joins the subscriber's letter, the code and the text, here 'a', 1 and "true". The
    // order in the vector shows that the earlier subscriber is called first.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1true", "b1true"}));
}

TEST_F(BridgeTest, NullBridgeIgnoresCallbackTexts) {
    auto* bridge = rt().tree().CreateNode("TarvelNative")->AddComponent<com::tarvel::TarvelNativeInstance>();
    int calls = 0;
    auto sub = bridge->mCallBack.Add([&](int32_t, const std::string&) { ++calls; });
    // This text goes in through invokeNativeCallback rather than NativeCallback, and with the null
    // side installed it reaches no subscriber.
    bridge->invokeNativeCallback("4|true");
    EXPECT_EQ(calls, 0);
}

TEST_F(BridgeTest, ASecondCopyOfEachBridgeRemovesItself) {
    engine::Node* a1 = rt().tree().CreateNode("ads1");
    a1->AddComponent<com::tarvel::TarvelAdsInstance>();
    engine::Node* a2 = rt().tree().CreateNode("ads2");
    a2->AddComponent<com::tarvel::TarvelAdsInstance>();
    engine::Node* n1 = rt().tree().CreateNode("native1");
    n1->AddComponent<com::tarvel::TarvelNativeInstance>();
    engine::Node* n2 = rt().tree().CreateNode("native2");
    n2->AddComponent<com::tarvel::TarvelNativeInstance>();
    // The first copy added wins. The later one is already marked destroyed here, without a frame
    // having run, and Instance() still gives the first.
    EXPECT_FALSE(a1->destroyed());
    EXPECT_TRUE(a2->destroyed());
    EXPECT_FALSE(n1->destroyed());
    EXPECT_TRUE(n2->destroyed());
    EXPECT_EQ(TarvelAdsInstance::Instance(), a1->GetComponent<com::tarvel::TarvelAdsInstance>());
    EXPECT_EQ(TarvelNativeInstance::Instance(), n1->GetComponent<com::tarvel::TarvelNativeInstance>());
}

TEST_F(BridgeTest, LeaderboardIdIsFixedOnIosAndASettingElsewhere) {
    engine::Settings::Override({{"ads", {{"leaderboardId", "ABCDEFGHIJKLMNOPQR"}}}});
    EXPECT_EQ(TarvelNative::LeaderboardId(), "ABCDEFGHIJKLMNOPQR");
    // The platform kind changes on the live runtime after the id was read once, so LeaderboardId
    // must look it up on each call. On iOS the overridden setting is ignored.
    rt().platform().kind = engine::PlatformKind::IOS;
    EXPECT_EQ(TarvelNative::LeaderboardId(), "zumbri_leaderboard");
}

TEST(BridgeSettings, ShippedLeaderboardIdHasEighteenCharacters) {
    engine::Runtime r{TestOptions()};
    // The fallback has length 0, so a missing setting fails here too.
    EXPECT_EQ(engine::Settings::Get().GetString("ads.leaderboardId", "").size(), 18u);
}

// The desktop side reports the user's locale in the form the non-iOS rule expects.
TEST(DesktopBridge, NormalisesLocales) {
    // Encodings and modifiers are cut off, hyphens become underscores, and case is evened out.
    // Chinese ends up with a region or none of its script: Hant alone gives TW, plain zh gives CN,
    // SG joins CN and MO joins HK. Indonesian uses the older code "in", and "C" and "POSIX" name
    // no language, so they give empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR", "fr_FR"},      {"fr", "fr"},
        {"fr-CA", "fr_CA"},      {"de_DE.UTF-8", "de_DE"},
        {"de_DE@euro", "de_DE"}, {"EN-us", "en_US"},
        {"pt-BR", "pt_BR"},      {"zh_TW", "zh_TW"},
        {"zh-Hant-TW", "zh_TW"}, {"zh-Hant", "zh_TW"},
        {"zh-Hant-HK", "zh_HK"}, {"zh-Hans-CN", "zh_CN"},
        {"zh", "zh_CN"},         {"zh-SG", "zh_CN"},
        {"zh-MO", "zh_HK"},      {"id", "in"},
        {"id_ID", "in_ID"},      {"in_ID", "in_ID"},
        {"ja_JP", "ja_JP"},      {"C", ""},
        {"POSIX", ""},           {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(DesktopBridgePlatform::Normalize(in), out) << in;
}

TEST_F(BridgeTest, DesktopSideAnswersOnlyTheLanguage) {
    DesktopBridgePlatform::SetDesktopLocale("fr-FR");
    EXPECT_EQ(TarvelNative::invokeNative(TarvelNative::TN_GETLANGUAGE, ""), "fr_FR");
    EXPECT_EQ(TarvelNative::invokeNative(TarvelNative::TN_GETSHARELINK, ""), "");
    EXPECT_EQ(TarvelAds::invokeAds(TarvelAds::TA_IS_NGS_CACHE, ""), "");
    // A later call (the --lang override) replaces the locale of the installed side.
    DesktopBridgePlatform::SetDesktopLocale("ru");
    EXPECT_EQ(TarvelNative::invokeNative(TarvelNative::TN_GETLANGUAGE, ""), "ru");
    // Both language requests are counted, so the log keeps recording when the desktop side
    // answers.
    EXPECT_EQ(BridgeLog::Count("native", TarvelNative::TN_GETLANGUAGE), 2);
}

namespace {
TEST(DesktopBridge, LogsTheReminderItWouldSchedule) {
    engine::Runtime r{TestOptions()};
    // Setting a locale is what installs the desktop side, so it has to come before the commands
    // whose log lines are checked.
    com::tarvel::DesktopBridgePlatform::SetDesktopLocale("en");
    engine::LogCapture log;
    const std::string notice = TarvelNative::LocalNoticeMessage("Come back!");
    TarvelNative::invokeNative(TarvelNative::TN_ADD_LOCALNOTICE, notice);
    // Removal sends the bare key instead of JSON. It is the same "kolvina_daily" that the reminder
    // message carries in its key field, which ties the two commands together.
    TarvelNative::invokeNative(TarvelNative::TN_REMOVE_LOCALNOTICE, TarvelNative::NoticeKey);
    EXPECT_TRUE(log.Contains("schedule: " + notice));
    EXPECT_TRUE(log.Contains("remove: kolvina_daily"));
}
}  // namespace
