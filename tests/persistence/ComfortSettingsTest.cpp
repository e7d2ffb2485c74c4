// The comfort settings go through the store's file and come back after a restart; values another
// program or a hand edit left read as the nearest valid one or as off.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestOptions.h"
#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "persistence/ComfortSettings.h"

namespace {

engine::RuntimeOptions OnFile(const std::filesystem::path& file) {
    engine::RuntimeOptions options = TestOptions();
    options.prefs = engine::SqlitePreferenceStore::Open(file);
    return options;
}

TEST(ComfortSettings, EverySettingSurvivesARestart) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    {
        engine::Runtime rt(OnFile(file));
        // A new player: full volume, everything else off.
        EXPECT_EQ(ComfortSettings::Volume(), 100);
        EXPECT_FALSE(ComfortSettings::ReducedMotion());
        EXPECT_FALSE(ComfortSettings::SafeColors());
        EXPECT_FALSE(ComfortSettings::BiggerText());
        ComfortSettings::SetVolume(30);
        ComfortSettings::SetReducedMotion(true);
        ComfortSettings::SetSafeColors(true);
        ComfortSettings::SetBiggerText(true);
    }
    {
        engine::Runtime rt(OnFile(file));
        EXPECT_EQ(ComfortSettings::Volume(), 30);
        EXPECT_TRUE(ComfortSettings::ReducedMotion());
        EXPECT_TRUE(ComfortSettings::SafeColors());
        EXPECT_TRUE(ComfortSettings::BiggerText());
        ComfortSettings::SetSafeColors(false);
        ComfortSettings::SetVolume(0);
    }
    engine::Runtime rt(OnFile(file));
    EXPECT_EQ(ComfortSettings::Volume(), 0);
    EXPECT_FALSE(ComfortSettings::SafeColors());
    EXPECT_TRUE(ComfortSettings::BiggerText());
}

TEST(ComfortSettings, OddStoredValuesReadAsTheNearestValidOne) {
    engine::Runtime rt(TestOptions());
    engine::LogCapture log;
    rt.prefs().SetInt(ComfortSettings::VolumeKey, 250);
    EXPECT_EQ(ComfortSettings::Volume(), 100);
    rt.prefs().SetInt(ComfortSettings::VolumeKey, -3);
    EXPECT_EQ(ComfortSettings::Volume(), 0);
    rt.prefs().SetString(ComfortSettings::BiggerTextKey, "yes");
    EXPECT_FALSE(ComfortSettings::BiggerText());
}

TEST(ComfortSettings, VolumeStepsLandOnTens) {
    struct Case {
        int32_t from;
        int steps;
        int32_t to;
    };
    const Case cases[] = {{100, 1, 100}, {100, -1, 90}, {0, -1, 0},   {0, 1, 10},
                          {45, 1, 50},   {45, -1, 40},  {40, -1, 30}, {90, 3, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(ComfortSettings::Stepped(c.from, c.steps), c.to) << c.from << " " << c.steps;
}

}  // namespace
