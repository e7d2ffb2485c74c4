// The unfinished game saved together with the tip a move spent: whichever change of the store a
// crash follows, the next start finds the record and the counts in step.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <variant>

#include "TestOptions.h"
#include "engine/core/Runtime.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "persistence/Storage.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// An in-memory store that keeps every change in order, to replay any prefix of them.
class RecordingStore : public engine::MemoryPreferenceStore {
  public:
    // Several entries written by one call form one change, so a replay applies all of them or
    // none.
    struct SetText {
        Entries entries;
    };
    struct SetNumber {
        std::string key;
        int32_t value;
    };
    struct Delete {
        std::string key;
    };
    using Change = std::variant<SetText, SetNumber, Delete>;

    // Goes through SetStrings so that a single text is recorded once, as a batch of one.
    void SetString(const std::string& key, const std::string& value) override { SetStrings({{key, value}}); }
    void SetStrings(const Entries& entries) override {
        changes.push_back(SetText{entries});
        // The base class is named to bypass the override above, which would call SetStrings again
        // without end.
        for (const auto& [k, v] : entries) MemoryPreferenceStore::SetString(k, v);
    }
    void SetInt(const std::string& key, int32_t value) override {
        changes.push_back(SetNumber{key, value});
        MemoryPreferenceStore::SetInt(key, value);
    }
    void DeleteKey(const std::string& key) override {
        changes.push_back(Delete{key});
        MemoryPreferenceStore::DeleteKey(key);
    }

    // A store holding base and then the first n changes, as a crash after them leaves it.
    static std::unique_ptr<engine::MemoryPreferenceStore> Replay(const engine::MemoryPreferenceStore& base,
                                                                 const std::vector<Change>& changes,
                                                                 size_t n) {
        // Works on a copy, so base can serve every replay. With n = 0 the copy is returned
        // unchanged; n must not exceed changes.size().
        auto out = std::make_unique<engine::MemoryPreferenceStore>(base);
        for (size_t i = 0; i < n; ++i) {
            if (auto* t = std::get_if<SetText>(&changes[i]))
                for (const auto& [k, v] : t->entries) out->SetString(k, v);
            if (auto* s = std::get_if<SetNumber>(&changes[i])) out->SetInt(s->key, s->value);
            if (auto* d = std::get_if<Delete>(&changes[i])) out->DeleteKey(d->key);
        }
        return out;
    }

    std::vector<Change> changes;
};

engine::RuntimeOptions Options(std::unique_ptr<engine::PreferenceStore> prefs) {
    engine::RuntimeOptions o = TestOptions();
    o.prefs = std::move(prefs);
    return o;
}

// What the next start reads: the record's score and the undo count.
std::pair<int64_t, int32_t> NextStart(std::unique_ptr<engine::PreferenceStore> prefs) {
    engine::Runtime rt(Options(std::move(prefs)));
    Storage::Init(Storage::DefaultSalt);
    // Matches neither state the caller accepts, so a lost or rejected record fails the test.
    if (!GameUser::ReadFromLocal()) return {-1, -1};
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_FALSE(rt.prefs().HasKey(RewardScriptableObject::PendingKey)) << "a started change is completed";
    return {GameUser::Instance->lastRecord, rt.prefs().GetInt(RewardScriptableObject::UndoKey, 0)};
}

// A one-column board of these levels, with its score and play time.
BoardState Board(const std::vector<int>& levels, int64_t score, double seconds) {
    BoardState b;
    b.Reset(1, static_cast<int>(levels.size()));
    for (size_t y = 0; y < levels.size(); ++y) b.SetLevel(0, static_cast<int>(y), levels[y]);
    b.score = score;
    b.playTime = seconds;
    return b;
}

TEST(TipSaveTest, ACrashAfterAnyChangeLeavesTheRecordAndTheCountsInStep) {
    // Before: a saved game at 100 points and 2 undo tips. The undo takes the score to 60.
    engine::MemoryPreferenceStore before;
    {
        auto store = std::make_unique<RecordingStore>();
        RecordingStore* recording = store.get();
        engine::Runtime rt(Options(std::move(store)));
        Storage::Init(Storage::DefaultSalt);
        GameUser& user = *GameUser::Instance;
        user.guideStep = 4;
        user.lastGames = {1, 2, 3};
        user.lastRecord = 100;
        GameUser::Save();
        rt.prefs().SetInt(RewardScriptableObject::UndoKey, 2);
        before = *recording;
        recording->changes.clear();

        user.SaveLastGameData(Board({1, 2, 4}, 60, 12), {{RewardScriptableObject::UndoKey, 1}});
        const auto changes = recording->changes;
        ASSERT_FALSE(changes.empty());
        // The record travels with the counts in one change.
        auto* first = std::get_if<RecordingStore::SetText>(&changes.front());
        ASSERT_NE(first, nullptr);
        std::vector<std::string> keys;
        for (const auto& [k, v] : first->entries) keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"key_useInfo", "key_useInfo_s", "TipsPending"}));
        EXPECT_FALSE(rt.prefs().HasKey(RewardScriptableObject::PendingKey));

        int olds = 0, news = 0;
        for (size_t n = 0; n <= changes.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "crash after " << n << " of " << changes.size() << " changes");
            const auto state = NextStart(RecordingStore::Replay(before, changes, n));
            const bool old = state == std::pair<int64_t, int32_t>{100, 2};
            const bool done = state == std::pair<int64_t, int32_t>{60, 1};
            EXPECT_TRUE(old || done) << "score " << state.first << ", undo tips " << state.second;
            olds += old;
            news += done;
        }
        EXPECT_EQ(olds, 1) << "only a crash before the first change keeps the old state";
        EXPECT_EQ(news, static_cast<int>(changes.size()));
    }
}

TEST(TipSaveTest, StartAfterACrashSetsThePendingCountsOnce) {
    struct Case {
        const char* name;
        std::string pending;
        int32_t light, remove;
    };
    const Case cases[] = {
        {"counts of the cut-short change", R"({"LightTip":4,"RemoveTip":0})", 4, 0},
        {"unknown keys and bad values are left out", R"({"LightTip":"x","Other":7,"RemoveTip":2.5})", 1, 1},
        {"a count out of range is the nearest one within", R"({"LightTip":-5,"RemoveTip":9999999999})", 0,
         RewardScriptableObject::kMaxTipCount},
        {"unreadable text", "{not json", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = std::make_unique<engine::MemoryPreferenceStore>();
        store->SetInt("LightTip", 1);
        store->SetInt("RemoveTip", 1);
        store->SetInt("Other", 3);
        store->SetString(RewardScriptableObject::PendingKey, c.pending);
        engine::Runtime rt(Options(std::move(store)));
        RewardScriptableObject::CompletePending();
        EXPECT_EQ(rt.prefs().GetInt("LightTip", -1), c.light);
        EXPECT_EQ(rt.prefs().GetInt("RemoveTip", -1), c.remove);
        EXPECT_EQ(rt.prefs().GetInt("Other", -1), 3);
        EXPECT_FALSE(rt.prefs().HasKey(RewardScriptableObject::PendingKey));
        // A later change of the counts is not undone by a second start.
        rt.prefs().SetInt("LightTip", 8);
        RewardScriptableObject::CompletePending();
        EXPECT_EQ(rt.prefs().GetInt("LightTip", -1), 8);
    }
}

TEST(TipSaveTest, TipSpentWithoutAGameToSaveIsStillCounted) {
    struct Case {
        const char* name;
        int guideStep;
        bool gameShown;
    };
    const Case cases[] = {{"guided game", 2, true}, {"no game on screen", 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime rt(Options(std::make_unique<engine::MemoryPreferenceStore>()));
        Storage::Init(Storage::DefaultSalt);
        GameUser::Instance->guideStep = c.guideStep;
        const BoardState board = Board({1}, 5, 1);
        GameUser::Instance->SaveLastGameData(c.gameShown ? &board : nullptr,
                                             {{RewardScriptableObject::LightKey, 6}});
        EXPECT_EQ(rt.prefs().GetInt("LightTip", -1), 6);
        EXPECT_FALSE(rt.prefs().HasKey("key_useInfo"));
        EXPECT_FALSE(rt.prefs().HasKey(RewardScriptableObject::PendingKey));
    }
}

}  // namespace
