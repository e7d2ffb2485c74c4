// Arbitrary stored preferences as the game finds them at start-up: a guarded entry's value and
// digest (the digest either the input's own bytes or the right one for the value), the version
// entry, and the text of an interrupted tip save. Reading must never crash; an entry reads as its
// value exactly when its digest matches, else as the caller's default; the interrupted tip save
// is settled and gone afterwards, with only whole counts in range taken from it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "persistence/Storage.h"

namespace {

engine::Runtime& Setup() {
    static engine::Runtime* rt = [] {
        fuzz::Quiet();
        auto* r = new engine::Runtime(fuzz::Options());
        Storage::Init(Storage::FixedSalt());
        return r;
    }();
    return *rt;
}

const char* const kTypes[] = {
    Storage::TypeInfos,        Storage::TypeSound,    Storage::TypeRefuseNotification,
    Storage::TypeLocalization, Storage::TypeGameData, Storage::TypeVersion};
const char* const kCounts[] = {RewardScriptableObject::LightKey, RewardScriptableObject::RemoveKey,
                               RewardScriptableObject::UndoKey};

std::string Digest(const std::string& value) { return Storage::md5(*Storage::iemi + value + *Storage::iemi); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Runtime& rt = Setup();
    auto& prefs = rt.prefs();
    prefs.DeleteAll();
    FuzzedDataProvider in(data, size);

    const char* type = in.PickValueInArray(kTypes);
    const bool rightDigest = in.ConsumeBool();
    const bool withPending = in.ConsumeBool();
    const std::string value = in.ConsumeRandomLengthString(4096);
    const std::string digest = rightDigest ? Digest(value) : in.ConsumeRandomLengthString(64);
    const std::string pending = in.ConsumeRemainingBytesAsString();
    const std::string key = std::string("key_") + type;
    prefs.SetString(key, value);
    prefs.SetString(key + "_s", digest);
    if (withPending) prefs.SetString(RewardScriptableObject::PendingKey, pending);

    // Exactly the intact value is read; the default otherwise.
    const bool intact = digest == Digest(value);
    fuzz::Require(Storage::ReadConfig(type,
                                      "\x01"
                                      "def") == (intact ? value
                                                        : std::string("\x01"
                                                                      "def")));

    // The start-up readers of the guarded entries.
    Storage::Init(Storage::FixedSalt());
    fuzz::Require(Storage::ReadConfig(Storage::TypeVersion, "") == Storage::CurVersion);
    *GameUser::Instance = GameUser{};
    const bool found = GameUser::ReadFromLocal();
    fuzz::Require(!found || (std::string(type) == Storage::TypeInfos && intact));

    // The interrupted tip save is settled by then, and gone.
    fuzz::Require(!prefs.HasKey(RewardScriptableObject::PendingKey));
    const nlohmann::json doc = nlohmann::json::parse(pending, nullptr, /*allow_exceptions=*/false);
    for (const char* count : kCounts) {
        int32_t expected = 0;
        if (withPending && doc.is_object()) {
            auto it = doc.find(count);
            // A whole count out of range is the nearest one within.
            if (it != doc.end() && it->is_number_integer()) {
                const int32_t max = RewardScriptableObject::kMaxTipCount;
                expected = it->is_number_unsigned()
                               ? static_cast<int32_t>(std::min<uint64_t>(it->get<uint64_t>(), max))
                               : static_cast<int32_t>(std::clamp<int64_t>(it->get<int64_t>(), 0, max));
            }
        }
        fuzz::Require(prefs.GetInt(count, -1) == expected || (expected == 0 && !prefs.HasKey(count)));
    }
    return 0;
}
