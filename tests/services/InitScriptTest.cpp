/*
 * Tests the clock, writable-path and seeded-number helpers in utils, then the start-up sequence
 * run by InitScript::InitAll. The helpers keep their state in globals, so each test sets the clock
 * source, platform or seed it depends on before checking results. The start-up tests share a
 * fixture that empties the preferences and puts the default salt back; they store settings, call
 * InitAll and read the outcome from the runtime and from the static state of Storage,
 * Localization, AudioSystem and GameUser. Derived fixtures change the platform kind, which decides
 * the login flag.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "ServicesTestSupport.h"
#include "TestOptions.h"
#include "persistence/GameUser.h"
#include "services/DesktopBridgePlatform.h"

TEST(Utils, CurrentSecondsIsUnixTimeTruncated) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // Casting 1e19, infinity or NaN straight to int64_t is undefined in C++, so the table pins a
    // result for them: the nearest limit for values too large either way, and 0 for NaN.
    const struct {
        double clock;
        int64_t seconds;
    } cases[] = {
        {1704067200.0, 1704067200},  // 2024-01-01 00:00:00 UTC
        {1704067200.999, 1704067200},
        {2147483647.5, 2147483647},   // the last second 32 bits can count
        {2147483648.25, 2147483648},  // 2038-01-19 03:14:08 UTC
        {4102444800.0, 4102444800},   // 2100-01-01
        {1e19, kMax},                 // beyond 64 bits the count holds
        {-1e19, std::numeric_limits<int64_t>::min()},
        {std::numeric_limits<double>::infinity(), kMax},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        // The lambda refers to an element of the local table, so it may stay installed only while
        // this test runs.
        utils::SetClockSource([&c] { return c.clock; });
        EXPECT_EQ(utils::CurrentSeconds(), c.seconds) << c.clock;
    }
    // Passing nullptr brings the real clock back and drops the last lambda before the table it
    // refers to goes out of scope.
    utils::SetClockSource(nullptr);
    // The real clock is somewhere after that date.
    EXPECT_GT(utils::CurrentSeconds(), 1704067200);
}

TEST(Utils, WritablePathByPlatform) {
    // GetWritablePath takes no platform argument; it follows the platform of the runtime alive
    // here.
    engine::Runtime r{TestOptions()};
    r.platform().kind = engine::PlatformKind::Other;
    r.platform().dataPath = "/home/p/.local/share/kolvina";
    r.platform().persistentDataPath = "/home/p/.local/share/kolvina/saves";
    EXPECT_EQ(utils::GetWritablePath(""), "/home/p/.local/share/kolvina/CacheData");
    EXPECT_EQ(utils::GetWritablePath("/shots"), "/home/p/.local/share/kolvina/shots");
    r.platform().dataPath.clear();  // no data folder: beside the program, never the file-system root
    EXPECT_EQ(utils::GetWritablePath(""), "./CacheData");
    // On mobile the argument plays no part: the persistent folder comes back unchanged. The data
    // folder is still empty from the step above, so the result cannot come from it.
    for (auto kind : {engine::PlatformKind::Android, engine::PlatformKind::IOS}) {
        r.platform().kind = kind;
        EXPECT_EQ(utils::GetWritablePath(""), "/home/p/.local/share/kolvina/saves");
        EXPECT_EQ(utils::GetWritablePath("/ignored"), "/home/p/.local/share/kolvina/saves");
    }
}

// The lower bound 23 is included and the upper bound 16777215 is not.
TEST(Utils, SeededNumbersAreDistinctInRangeAndReproducible) {
    utils::setRandomSeed(42);
    std::vector<int32_t> first;
    std::set<int32_t> distinct;
    for (int i = 0; i < 5000; ++i) {
        int32_t v = utils::getRandomBySeed();
        EXPECT_GE(v, 23);
        EXPECT_LT(v, 16777215);
        first.push_back(v);
        distinct.insert(v);
        // randomSend holds the number handed out last.
        EXPECT_EQ(utils::randomSend, v);
    }
    // The set drops duplicates, so equal sizes mean that the 5000 draws were all different.
    EXPECT_EQ(distinct.size(), first.size());
    // Seeding again forgets the numbers already given and repeats the sequence.
    utils::setRandomSeed(42);
    EXPECT_TRUE(utils::alreadyUse->empty());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(utils::getRandomBySeed(), first[static_cast<size_t>(i)]);
    utils::setRandomSeed(43);
    EXPECT_NE(utils::getRandomBySeed(), first[0]);
}

TEST(Utils, ARepeatedDrawReseedsUntilTheNumberIsNew) {
    utils::setRandomSeed(7);
    int32_t v = utils::getRandomBySeed();
    utils::setRandomSeed(7);
    // The insertion has to follow the seeding, because setRandomSeed empties alreadyUse.
    utils::alreadyUse->insert(v);  // the first draw of seed 7 is already taken
    int32_t w = utils::getRandomBySeed();
    EXPECT_NE(w, v);
    // One entry is v, put in by hand, and the other is w, recorded by the draw itself.
    EXPECT_EQ(utils::alreadyUse->size(), 2u);
}

class InitAllTest : public ServicesTest {
  protected:
    explicit InitAllTest(engine::PlatformKind kind = engine::PlatformKind::Other) : ServicesTest(kind) {
        // Start like a fresh process: nothing stored yet.
        rt().prefs().DeleteAll();
        Storage::iemi = Storage::DefaultSalt;  // the salt of a runtime before start-up
    }
};

TEST_F(InitAllTest, InitialisesEveryServiceInOrder) {
    com::tarvel::DesktopBridgePlatform::SetDesktopLocale("fr_FR");
    // The settings are written under the salt that InitAll will use, so that it can read them
    // back. The default salt is restored afterwards, which makes the checks on sound and best
    // record depend on InitAll setting up the store before the services read it.
    Storage::Init(Storage::FixedSalt());
    Storage::WriteConfig(Storage::TypeSound, "false");
    GameUser stored;
    stored.bestRecord = 777;
    Storage::WriteConfig(Storage::TypeInfos, stored.ToJson());
    Storage::iemi = Storage::DefaultSalt;  // as before start-up
    rt().input().SetMultiTouchEnabled(true);
    rt().clock().SetTargetFrameRate(30);
    // This copies the generator. Drawing from copies taken before and after shows whether InitAll
    // re-seeded it, without advancing the runtime's own generator.
    engine::Random before = rt().random();

    InitScript::InitAll();

    EXPECT_TRUE(InitScript::alreadyInited);
    EXPECT_FALSE(rt().input().multiTouchEnabled());
    EXPECT_EQ(rt().clock().targetFrameRate(), 60);
    engine::Random after = rt().random();
    EXPECT_NE(before.NextU32(), after.NextU32());  // re-seeded
    EXPECT_EQ(*Storage::iemi, Storage::FixedSalt() + Storage::FixedSalt());
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeVersion, "null"), "1.0");
    EXPECT_EQ(Localization::instance->curIndex, 1);
    EXPECT_EQ(Localization::instance->getLocalString("txtStart", "x"), "Jouer");
    EXPECT_FALSE(AudioSystem::isSound);  // read after the store was initialised
    EXPECT_NE(AudioSystem::instance->sfxGo.get(), nullptr);
    EXPECT_EQ(GameUser::Instance->bestRecord, 777);
    EXPECT_FALSE(InitScript::isLoginGameCenter);  // a desktop leaves it alone
    EXPECT_EQ(InitScript::version, 2);
}

TEST_F(InitAllTest, ASecondCallChangesNothing) {
    InitScript::InitAll();
    // The node id and the address of the user identify the objects themselves, so a rebuilt
    // service would be noticed even if its contents were equal.
    engine::NodeId sfx = AudioSystem::instance->sfxGo.id();
    GameUser* user = &GameUser::Instance.get();
    int32_t lang = Localization::instance->curIndex;
    bool sound = AudioSystem::isSound;
    // Both values differ from the 60 frames and disabled multi-touch that the first call sets, so
    // a second pass over them would show.
    rt().clock().SetTargetFrameRate(30);
    rt().input().SetMultiTouchEnabled(true);

    // Things a second start-up would pick up.
    com::tarvel::DesktopBridgePlatform::SetDesktopLocale("de_DE");
    // The stored value is the opposite of the one in use, so reading it again would flip isSound.
    Storage::WriteConfig(Storage::TypeSound, sound ? "false" : "true");
    GameUser other;
    other.bestRecord = 5;
    Storage::WriteConfig(Storage::TypeInfos, other.ToJson());
    com::tarvel::BridgeLog::Clear();
    engine::Random before = rt().random();

    InitScript::InitAll();

    engine::Random after = rt().random();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(before.NextU32(), after.NextU32());  // not re-seeded
    EXPECT_EQ(Localization::instance->curIndex, lang);
    EXPECT_TRUE(com::tarvel::BridgeLog::Entries().empty());  // the language is not asked again
    EXPECT_EQ(AudioSystem::isSound, sound);
    EXPECT_EQ(AudioSystem::instance->sfxGo.id(), sfx);
    EXPECT_EQ(&GameUser::Instance.get(), user);
    EXPECT_EQ(rt().clock().targetFrameRate(), 30);
    EXPECT_TRUE(rt().input().multiTouchEnabled());
}

class InitAllIosTest : public InitAllTest {
  protected:
    InitAllIosTest() : InitAllTest(engine::PlatformKind::IOS) {}
};

TEST_F(InitAllIosTest, IosCountsTheLeaderboardLoginAsDone) {
    InitScript::InitAll();
    EXPECT_TRUE(InitScript::isLoginGameCenter);
}

class InitAllAndroidTest : public InitAllTest {
  protected:
    InitAllAndroidTest() : InitAllTest(engine::PlatformKind::Android) {}
};

TEST_F(InitAllAndroidTest, AndroidStartsWithoutTheLogin) {
    // The flag starts out true, so the false checked below can only come from InitAll.
    InitScript::isLoginGameCenter = true;
    InitScript::InitAll();
    EXPECT_FALSE(InitScript::isLoginGameCenter);
}
