#include "persistence/RewardScriptableObject.h"

#include "engine/Runtime.h"

namespace {

int32_t Read(const char* key) { return engine::rt().prefs().GetInt(key, 0); }
void Write(const char* key, int32_t value) { engine::rt().prefs().SetInt(key, value); }

}  // namespace

int32_t RewardScriptableObject::tipLightCount() const { return Read(LightKey); }
void RewardScriptableObject::SetTipLightCount(int32_t value) { Write(LightKey, value); }
int32_t RewardScriptableObject::tipRemoveCount() const { return Read(RemoveKey); }
void RewardScriptableObject::SetTipRemoveCount(int32_t value) { Write(RemoveKey, value); }
int32_t RewardScriptableObject::tipUndoCount() const { return Read(UndoKey); }
void RewardScriptableObject::SetTipUndoCount(int32_t value) { Write(UndoKey, value); }

void RewardScriptableObject::OnCreate() { instance.Register(this); }
