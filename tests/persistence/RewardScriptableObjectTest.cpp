#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestOptions.h"
#include "engine/core/Runtime.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "persistence/PersistenceComponents.h"
#include "persistence/RewardScriptableObject.h"

namespace {

// One scene per run: the inventory on its own node, over the given store.
struct Scene {
    // The registration comes before the JSON is read, because the JSON names the component only by
    // its type string. The store is moved into the options the runtime is built from.
    explicit Scene(std::unique_ptr<engine::PreferenceStore> prefs) : rt(Options(std::move(prefs))) {
        RegisterPersistenceComponents();
        node = rt.tree().InstantiateJson(
            {{"name", "Reward"}, {"components", {{{"type", "RewardScriptableObject"}}}}});
    }
    static engine::RuntimeOptions Options(std::unique_ptr<engine::PreferenceStore> prefs) {
        engine::RuntimeOptions o = TestOptions();
        o.prefs = std::move(prefs);
        return o;
    }
    // Dereferences the static pointer with no null check, so tests assert that it is set first.
    RewardScriptableObject& inventory() { return *RewardScriptableObject::instance; }

    engine::Runtime rt{TestOptions()};
    engine::Node* node = nullptr;
};

TEST(RewardScriptableObjectTest, RegistersItselfWhileItExists) {
    {
        Scene run(std::make_unique<engine::MemoryPreferenceStore>());
        ASSERT_NE(run.node, nullptr);
        EXPECT_EQ(RewardScriptableObject::instance, run.node->GetComponent<RewardScriptableObject>());
        run.node->Destroy();
        // The frame lets the destruction finish before the pointer is checked.
        run.rt.RunFrame(1 / 60.f);
        EXPECT_EQ(RewardScriptableObject::instance, nullptr);
    }
    EXPECT_EQ(RewardScriptableObject::instance, nullptr);
}

TEST(RewardScriptableObjectTest, FreshInstallOwnsNoTips) {
    Scene run(std::make_unique<engine::MemoryPreferenceStore>());
    ASSERT_NE(RewardScriptableObject::instance, nullptr);
    EXPECT_EQ(run.inventory().tipLightCount(), 0);
    EXPECT_EQ(run.inventory().tipRemoveCount(), 0);
    EXPECT_EQ(run.inventory().tipUndoCount(), 0);
}

TEST(RewardScriptableObjectTest, CountsArePlainIndependentPreferences) {
    Scene run(std::make_unique<engine::MemoryPreferenceStore>());
    ASSERT_NE(RewardScriptableObject::instance, nullptr);
    auto& inv = run.inventory();
    inv.SetTipUndoCount(5);
    EXPECT_EQ(inv.tipUndoCount(), 5);
    EXPECT_EQ(inv.tipLightCount(), 0);
    EXPECT_EQ(inv.tipRemoveCount(), 0);
    inv.SetTipLightCount(2);
    inv.SetTipRemoveCount(-1);
    EXPECT_EQ(inv.tipUndoCount(), 5);
    EXPECT_EQ(run.rt.prefs().GetInt("RemoveTip", 99), -1);
    EXPECT_EQ(inv.tipLightCount(), 2);
    EXPECT_EQ(inv.tipRemoveCount(), 0) << "a count below the range reads as 0, and is stored so";
    EXPECT_EQ(run.rt.prefs().GetInt("UndoTip", 99), 5);
    EXPECT_EQ(run.rt.prefs().GetInt("LightTip", 99), 2);
    EXPECT_EQ(run.rt.prefs().GetInt("RemoveTip", 99), 0);
    // Nothing is cached: a change in the store shows at once.
    run.rt.prefs().SetInt("LightTip", 9);
    EXPECT_EQ(inv.tipLightCount(), 9);
}

TEST(RewardScriptableObjectTest, CountsSurviveClosingAndReopeningTheStore) {
    TempDir dir;
    auto file = dir / "prefs.sqlite3";
    {
        Scene run(engine::SqlitePreferenceStore::Open(file));
        ASSERT_NE(RewardScriptableObject::instance, nullptr);
        run.inventory().SetTipUndoCount(5);
        run.inventory().SetTipLightCount(3);
        run.inventory().SetTipRemoveCount(4);
        // Reads 4 back and stores 3, the value the second scene must find.
        run.inventory().SetTipRemoveCount(run.inventory().tipRemoveCount() - 1);
    }
    Scene run(engine::SqlitePreferenceStore::Open(file));
    ASSERT_NE(RewardScriptableObject::instance, nullptr);
    EXPECT_EQ(run.inventory().tipUndoCount(), 5);
    EXPECT_EQ(run.inventory().tipLightCount(), 3);
    EXPECT_EQ(run.inventory().tipRemoveCount(), 3);
}

}  // namespace
