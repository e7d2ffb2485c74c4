// How many tips of each kind the player owns. Each count is a plain integer preference, read
// and written straight through to the store (no cache, no digest). A count read back is kept to
// 0..kMaxTipCount.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Single.h"

class RewardScriptableObject : public engine::Component {
  public:
    static constexpr const char* LightKey = "LightTip";
    static constexpr const char* RemoveKey = "RemoveTip";
    static constexpr const char* UndoKey = "UndoTip";
    // Plain text entry holding the counts of a change that is being stored together with other
    // entries; present only while such a change is under way (or was cut short by a crash).
    static constexpr const char* PendingKey = "TipsPending";
    // The most tips of one kind a player keeps.
    static constexpr int32_t kMaxTipCount = 99'999;

    // A count to store: the preference key of its kind and the new value.
    struct Change {
        const char* key;
        int32_t value;
    };

    // The component of the current scene, set when it is created.
    static inline engine::Single<RewardScriptableObject> instance;

    // Light tips owned (0 when never stored).
    int32_t tipLightCount() const;
    void SetTipLightCount(int32_t value);
    // Remove tips owned.
    int32_t tipRemoveCount() const;
    void SetTipRemoveCount(int32_t value);
    // Undo tips owned.
    int32_t tipUndoCount() const;
    void SetTipUndoCount(int32_t value);
    // The count under one of the three keys, for callers that handle every kind alike.
    int32_t Count(const char* key) const;
    void SetCount(const char* key, int32_t value);
    // The stored count under key, for callers without the component. A stored count out of
    // 0..kMaxTipCount reads as the nearest one within, is stored so, and is logged once.
    static int32_t StoredCount(const char* key);

    void OnCreate() override;
    bool WantsFrame() const override { return false; }

    // Stores the text entries and the new counts so that a crash at any moment leaves either the
    // old values of all of them or the new ones, once CompletePending has run at the next start.
    // The texts go in one change of the store together with the counts in PendingKey; the counts
    // are then set and PendingKey is removed.
    static void StoreWith(const std::vector<std::pair<std::string, std::string>>& entries,
                          const std::vector<Change>& counts);
    // Sets the counts of a change a crash cut short, and forgets it. Run before anything reads
    // the counts or the entries stored with them.
    static void CompletePending();
};
