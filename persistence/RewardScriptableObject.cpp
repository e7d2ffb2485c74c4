#include "persistence/RewardScriptableObject.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"

namespace {

int32_t Read(const char* key) { return engine::rt().prefs().GetInt(key, 0); }
void Write(const char* key, int32_t value) { engine::rt().prefs().SetInt(key, value); }

bool IsCountKey(const std::string& key) {
    return key == RewardScriptableObject::LightKey || key == RewardScriptableObject::RemoveKey ||
           key == RewardScriptableObject::UndoKey;
}

}  // namespace

int32_t RewardScriptableObject::tipLightCount() const { return Read(LightKey); }
void RewardScriptableObject::SetTipLightCount(int32_t value) { Write(LightKey, value); }
int32_t RewardScriptableObject::tipRemoveCount() const { return Read(RemoveKey); }
void RewardScriptableObject::SetTipRemoveCount(int32_t value) { Write(RemoveKey, value); }
int32_t RewardScriptableObject::tipUndoCount() const { return Read(UndoKey); }
void RewardScriptableObject::SetTipUndoCount(int32_t value) { Write(UndoKey, value); }

int32_t RewardScriptableObject::Count(const char* key) const { return Read(key); }
void RewardScriptableObject::SetCount(const char* key, int32_t value) { Write(key, value); }

void RewardScriptableObject::OnCreate() { instance.Register(this); }

void RewardScriptableObject::StoreWith(const std::vector<std::pair<std::string, std::string>>& entries,
                                       const std::vector<Change>& counts) {
    auto& prefs = engine::rt().prefs();
    if (counts.empty() || entries.empty()) {
        // Nothing to keep in step: each part on its own is one change already.
        if (!entries.empty()) prefs.SetStrings(entries);
        for (const Change& c : counts) prefs.SetInt(c.key, c.value);
        return;
    }
    // The counts are integer preferences, which the store cannot set in the same change as texts:
    // they travel as text with the entries, and a start after a crash sets them from there.
    nlohmann::json pending = nlohmann::json::object();
    for (const Change& c : counts) pending[c.key] = c.value;
    std::vector<std::pair<std::string, std::string>> all = entries;
    all.emplace_back(PendingKey, pending.dump());
    prefs.SetStrings(all);
    for (const Change& c : counts) prefs.SetInt(c.key, c.value);
    prefs.DeleteKey(PendingKey);
}

void RewardScriptableObject::CompletePending() {
    auto& prefs = engine::rt().prefs();
    if (!prefs.HasKey(PendingKey)) return;
    const std::string text = prefs.GetString(PendingKey, "");
    const nlohmann::json pending = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (pending.is_object()) {
        for (const auto& [key, value] : pending.items()) {
            if (!IsCountKey(key) || !value.is_number_integer()) continue;
            const int64_t v = value.get<int64_t>();
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) continue;
            prefs.SetInt(key, static_cast<int32_t>(v));
        }
        engine::LogInfo("tip counts of an interrupted save completed");
    } else {
        engine::LogWarning("an interrupted tip save is not readable and is dropped");
    }
    prefs.DeleteKey(PendingKey);
}
