// Arbitrary bytes as the stored player record, with a digest that matches: reading must never
// crash, and must give either the default record or one parsed from the text, every value within
// its field's range.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "persistence/GameUser.h"
#include "persistence/Storage.h"

namespace {

engine::Runtime& Setup() {
    static engine::Runtime* rt = [] {
        // Rejected records log a line each; keep the fuzzer's output readable.
        engine::SetLogSink([](engine::LogLevel, std::string_view) {});
        auto* r = new engine::Runtime();
        Storage::Init(Storage::FixedSalt());
        return r;
    }();
    return *rt;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Runtime& rt = Setup();
    std::string text(reinterpret_cast<const char*>(data), size);
    rt.prefs().DeleteAll();
    rt.prefs().SetString("key_useInfo", text);
    rt.prefs().SetString("key_useInfo_s", Storage::md5(*Storage::iemi + text + *Storage::iemi));

    *GameUser::Instance = GameUser{};
    bool found = GameUser::ReadFromLocal();
    const GameUser& user = *GameUser::Instance;
    if (!found) {
        Check(user == GameUser());
        return 0;
    }
    // Accepted: the text is a JSON object, and the record is at the current version.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    Check(!doc.is_discarded() && doc.is_object());
    Check(user.version == GameUser::CurrentVersion());
    // Fields present in the text hold its values, those out of range the nearest valid one.
    if (auto it = doc.find("bestRecord"); it != doc.end()) {
        Check(it->is_number_unsigned()
                  ? user.bestRecord == static_cast<int64_t>(std::min<uint64_t>(
                                           it->get<uint64_t>(), std::numeric_limits<int64_t>::max()))
                  : user.bestRecord == std::max<int64_t>(it->get<int64_t>(), -1));
    }
    if (auto it = doc.find("lastGames"); it != doc.end()) Check(it->size() == user.lastGames.size());
    if (auto it = doc.find("dateStr"); it != doc.end()) Check(it->get<std::string>() == user.dateStr);
    Check(user.guideStep >= 0 && user.guideStep <= GameUser::kGuideSteps);
    for (int32_t level : user.lastGames) Check(level >= 0 && level <= BoardState::kMaxLevel);
    Check(user.bestRecord >= -1 && user.lastRecord >= 0 && user.lastTime >= 0);
    Check(user.lastTipTimes >= 0 && user.lastTipTimeCount >= 0);
    // What it writes back reads back the same.
    auto again = GameUser::FromJson(user.ToJson());
    Check(again.has_value() && *again == user);
    return 0;
}
