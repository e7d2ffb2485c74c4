#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TestOptions.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "persistence/Storage.h"

namespace {

class StorageTest : public ::testing::Test {
  protected:
    // The salt start-up uses: the fixed text twice.
    static std::string RunningSalt() { return std::string(Storage::DefaultSalt) + Storage::DefaultSalt; }

    engine::Runtime rt_{TestOptions()};
    // Declared after rt_ because members are initialised in declaration order and this reference
    // comes from the runtime. Googletest builds a new fixture for each test, so both are made
    // afresh.
    engine::PreferenceStore& prefs_ = rt_.prefs();
};

// The test suite of RFC 1321 (its appendix A.5), then UTF-8 text and bytes after a zero: the
// digests that players' stores hold must keep matching.
TEST_F(StorageTest, Md5IsLowerCaseHexOfTheUtf8Bytes) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"\xc3\xa9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},              // "é"
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},  // bytes after a zero count
    };
    for (const Case& c : cases) EXPECT_EQ(Storage::md5(c.input), c.digest) << c.input;
}

TEST_F(StorageTest, FreshInstallReadsDefaultsAndInitWritesTheVersionEntry) {
    // Nothing is stored yet and Init has not run in this test, so even the version type gives the
    // default.
    for (const char* type : {Storage::TypeInfos, Storage::TypeSound, Storage::TypeRefuseNotification,
                             Storage::TypeLocalization, Storage::TypeGameData, Storage::TypeVersion}) {
        EXPECT_EQ(Storage::ReadConfig(type, "dflt"), "dflt") << type;
    }
    Storage::Init(Storage::FixedSalt());
    EXPECT_EQ(*Storage::iemi, RunningSalt());
    // Twice the 17 characters of the default salt.
    EXPECT_EQ(Storage::iemi->size(), 34u);
    EXPECT_EQ(prefs_.GetString("key_version", "?"), "1.0");
    // Digest of the running salt around "1.0", as every earlier build wrote it.
    EXPECT_EQ(prefs_.GetString("key_version_s", "?"), "651e29a1133178e60169ff89e9b9076a");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeVersion, "null"), Storage::CurVersion);
}

TEST_F(StorageTest, InitRepairsATamperedVersionEntry) {
    prefs_.SetString("key_version", "0.9");
    // Has the length of a real digest, so it is the comparison that has to turn it down, not a
    // check of the form.
    prefs_.SetString("key_version_s", "00000000000000000000000000000000");
    Storage::Init(Storage::FixedSalt());
    EXPECT_EQ(prefs_.GetString("key_version", "?"), "1.0");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeVersion, "null"), "1.0");
}

TEST_F(StorageTest, WriteThenReadUsesTheTwoPreferenceLayout) {
    Storage::Init(Storage::FixedSalt());
    Storage::WriteConfig(Storage::TypeSound, "false");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "true"), "false");
    EXPECT_EQ(prefs_.GetString("key_sound", "?"), "false");
    // The salt stands on both sides of the value, and each side is already the doubled text: 34 +
    // 5 + 34 = 73 bytes are hashed for "false".
    EXPECT_EQ(prefs_.GetString("key_sound_s", "?"), Storage::md5(RunningSalt() + "false" + RunningSalt()));

    Storage::WriteConfig(Storage::TypeSound, "true");
    // Overwriting has to renew the digest too. The default differs from "true" here, so a stale
    // digest would show up as "dflt".
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "dflt"), "true");
}

TEST_F(StorageTest, TamperedEntriesReadAsTheDefault) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so a tamper step must
        // work through its argument alone.
        void (*tamper)(engine::PreferenceStore&);
    } const cases[] = {
        {"value edited by hand", [](engine::PreferenceStore& p) { p.SetString("key_sound", "true"); }},
        {"digest deleted", [](engine::PreferenceStore& p) { p.DeleteKey("key_sound_s"); }},
        {"value deleted", [](engine::PreferenceStore& p) { p.DeleteKey("key_sound"); }},
        {"digest in upper case",
         [](engine::PreferenceStore& p) {
             std::string d = p.GetString("key_sound_s");
             // The cast to unsigned char is needed because toupper is undefined for negative
             // values other than EOF. The hex text still means the same number, so this case shows
             // that digests are compared with case.
             for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             p.SetString("key_sound_s", d);
         }},
        {"digest made with another salt",
         [](engine::PreferenceStore& p) {
             p.SetString("key_sound_s", Storage::md5("OtherSaltOtherSal"
                                                     "false"
                                                     "OtherSaltOtherSal"));
         }},
        {"digest of the value alone",
         [](engine::PreferenceStore& p) { p.SetString("key_sound_s", Storage::md5("false")); }},
        {"digest stored as a number", [](engine::PreferenceStore& p) { p.SetInt("key_sound_s", 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store. Init has to follow, since DeleteAll also takes the
        // version entry away.
        prefs_.DeleteAll();
        Storage::Init(Storage::FixedSalt());
        Storage::WriteConfig(Storage::TypeSound, "false");
        // Proves the pair was good before the tampering; without it, a write that never worked
        // would pass as a detected change.
        ASSERT_EQ(Storage::ReadConfig(Storage::TypeSound, "dflt"), "false");
        c.tamper(prefs_);
        EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "dflt"), "dflt");
    }
}

TEST_F(StorageTest, ChangingTheSaltRejectsEveryEntry) {
    Storage::Init(Storage::FixedSalt());
    Storage::WriteConfig(Storage::TypeSound, "false");
    Storage::WriteConfig(Storage::TypeLocalization, "3");
    // A second Init replaces the running salt. The two entries keep the digests made with the
    // first one, so they no longer match.
    Storage::Init("another seed");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "dflt"), "dflt");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeLocalization, "dflt"), "dflt");
}

TEST_F(StorageTest, EmptyTextRoundTripsAsItself) {
    Storage::Init(Storage::FixedSalt());
    Storage::WriteConfig(Storage::TypeGameData, "");
    // A stored empty value is not the same as a missing one: its digest, over 68 bytes of salt, is
    // present and matches, so the default is not used.
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeGameData, "dflt"), "");
    EXPECT_EQ(prefs_.GetString("key_gameData_s", ""), Storage::md5(RunningSalt() + RunningSalt()));
}

TEST_F(StorageTest, RemoveConfigDeletesOnlyThePreferenceOfThatExactKey) {
    Storage::Init(Storage::FixedSalt());
    Storage::WriteConfig(Storage::TypeSound, "false");
    // A plain preference without a digest, whose key lacks the key_ prefix of the guarded pair.
    prefs_.SetString("sound", "plain");
    Storage::RemoveConfig("sound");
    EXPECT_FALSE(prefs_.HasKey("sound"));
    EXPECT_TRUE(prefs_.HasKey("key_sound"));
    EXPECT_TRUE(prefs_.HasKey("key_sound_s"));
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "true"), "false");

    // The key is taken as it is: removing the value's own key leaves the digest behind.
    Storage::RemoveConfig("key_sound");
    EXPECT_FALSE(prefs_.HasKey("key_sound"));
    EXPECT_TRUE(prefs_.HasKey("key_sound_s"));
}

TEST_F(StorageTest, RemoveAllConfigDeletesGuardedAndPlainPreferences) {
    Storage::Init(Storage::FixedSalt());
    Storage::WriteConfig(Storage::TypeSound, "false");
    // Written straight to the store with no digest, to show that the removal is not limited to
    // entries made by WriteConfig.
    prefs_.SetInt("LightTip", 3);
    Storage::RemoveAllConfig();
    EXPECT_FALSE(prefs_.HasKey("key_sound"));
    EXPECT_FALSE(prefs_.HasKey("key_version"));
    EXPECT_FALSE(prefs_.HasKey("LightTip"));
}

TEST_F(StorageTest, SaltComesFromTheInstallationSetting) {
    engine::Settings::Override({{"storageSalt", "OtherSaltOtherSal"}});
    EXPECT_EQ(Storage::FixedSalt(), "OtherSaltOtherSal");
    Storage::Init(Storage::FixedSalt());
    // Init doubles whatever text it is given, here 17 characters into 34.
    EXPECT_EQ(*Storage::iemi, "OtherSaltOtherSalOtherSaltOtherSal");

    // With no storageSalt in the settings, FixedSalt falls back to the built-in text. It reads the
    // setting at each call, so the override works at once.
    engine::Settings::Override(nlohmann::json::object());
    EXPECT_EQ(Storage::FixedSalt(), Storage::DefaultSalt);
}

TEST_F(StorageTest, ShippedSaltSettingEqualsTheBuiltInDefault) {
    // Existing saves stay readable only while the two agree.
    std::ifstream in(std::string(KOLVINA_RESOURCE_DIR) + "/settings.json");
    // Stops here if the file cannot be opened, before the parser would throw on an empty stream.
    ASSERT_TRUE(in);
    auto settings = nlohmann::json::parse(in);
    EXPECT_EQ(settings.at("storageSalt").get<std::string>(), Storage::DefaultSalt);
    EXPECT_EQ(std::string(Storage::DefaultSalt).size(), 17u);
    EXPECT_EQ(Storage::FixedSalt(), Storage::DefaultSalt);
}

}  // namespace

namespace {

TEST_F(StorageTest, AnEntryThatFailsItsCheckIsNamedInOneWarningWithoutItsValue) {
    Storage::Init(Storage::FixedSalt());
    Storage::WriteConfig(Storage::TypeInfos, "{\"bestRecord\":4096}");
    // Only the value changes; key_useInfo_s still holds the digest of the 4096 record, so the
    // check fails.
    prefs_.SetString("key_useInfo", "{\"bestRecord\":999999}");  // edited by hand
    engine::LogCapture log;
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeInfos, "none"), "none");
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("useInfo"));
    // Neither the edited value nor the original may reach the log; the entry's name is enough to
    // find it.
    EXPECT_FALSE(log.Contains("999999"));
    EXPECT_FALSE(log.Contains("4096"));
    // An entry never stored is simply the default, without a word.
    engine::LogCapture quiet;
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "true"), "true");
    EXPECT_EQ(quiet.Lines(), 0);
}

}  // namespace
