// How many tips of each kind the player owns. Each count is a plain integer preference, read
// and written straight through to the store (no cache, no digest, no bounds).
#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Single.h"

class RewardScriptableObject : public engine::Component {
  public:
    static constexpr const char* LightKey = "LightTip";
    static constexpr const char* RemoveKey = "RemoveTip";
    static constexpr const char* UndoKey = "UndoTip";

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

    void OnCreate() override;
    bool WantsFrame() const override { return false; }
};
