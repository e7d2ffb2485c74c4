#include "persistence/RewardScriptableObject.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"

namespace {

// The count a stored one stands for, and a warning naming where it came from when it is not
// within 0..kMaxTipCount (a hand edit, or a writer bug that must not spread): what (for example
// "tip count ") and key name the entry; shown is the stored value as written where it differs from
// stored (beyond int64). The names are joined only for the warning: counts are read often.
int32_t InRange(int64_t stored, const char* what, const std::string& key, const std::string& shown = {}) {
    const int32_t count =
        static_cast<int32_t>(std::clamp<int64_t>(stored, 0, RewardScriptableObject::kMaxTipCount));
    if (count != stored) {
        engine::LogWarning(what + key + " " + (shown.empty() ? std::to_string(stored) : shown) +
                           " is out of 0.." + std::to_string(RewardScriptableObject::kMaxTipCount) +
                           ", read as " + std::to_string(count));
    }
    return count;
}

int32_t Read(const char* key) {
    auto& prefs = engine::rt().prefs();
    const int32_t stored = prefs.GetInt(key, 0);
    if (stored >= 0 && stored <= RewardScriptableObject::kMaxTipCount) return stored;
    const int32_t count = InRange(stored, "tip count ", key);
    // Stored back so that the warning comes once and the next save starts from a valid count.
    prefs.SetInt(key, count);
    return count;
}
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
int32_t RewardScriptableObject::StoredCount(const char* key) { return Read(key); }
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
    // New totals, not differences, so setting them a second time after a crash does no harm.
    for (const Change& c : counts) pending[c.key] = c.value;
    std::vector<std::pair<std::string, std::string>> all = entries;
    all.emplace_back(PendingKey, pending.dump());
    // From here the change is decided. If the light count goes from 4 to 5 and a crash follows,
    // the copy {"LightTip":5} remains and the next start sets 5.
    prefs.SetStrings(all);
    for (const Change& c : counts) prefs.SetInt(c.key, c.value);
    // Last, because the copy is needed until every count is set.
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
            // Beyond int64 it is beyond the range all the same.
            const int64_t v = value.is_number_unsigned()
                                  ? static_cast<int64_t>(std::min<uint64_t>(
                                        value.get<uint64_t>(), std::numeric_limits<int64_t>::max()))
                                  : value.get<int64_t>();
            prefs.SetInt(key, InRange(v, "interrupted tip save: ", key, value.dump()));
        }
        engine::LogInfo("tip counts of an interrupted save completed");
    } else {
        engine::LogWarning("an interrupted tip save is not readable and is dropped");
    }
    prefs.DeleteKey(PendingKey);
}
