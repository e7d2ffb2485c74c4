#include "persistence/GameUser.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "persistence/Storage.h"

namespace {

using Json = nlohmann::ordered_json;

// Each reader leaves out untouched when the key is missing and fails on a value of the wrong type
// or out of the field's range. The stored text passed the digest, so a bad value means a writer
// bug or a careful hand edit; either way the record is not trusted.
class Reader {
  public:
    explicit Reader(const Json& doc) : doc_(doc) {}
    const std::string& why() const { return why_; }
    bool ok() const { return why_.empty(); }

    template <typename Int>
    void Integer(const char* key, Int& out) {
        const Json* v = Find(key);
        if (!v) return;
        if (auto n = AsInteger<Int>(*v)) {
            out = *n;
        } else {
            Fail(key, "an integer in range");
        }
    }

    void Boolean(const char* key, bool& out) {
        const Json* v = Find(key);
        if (!v) return;
        if (v->is_boolean()) {
            out = v->get<bool>();
        } else {
            Fail(key, "true or false");
        }
    }

    void Float(const char* key, float& out) {
        const Json* v = Find(key);
        if (!v) return;
        double d = v->is_number() ? v->get<double>() : NAN;
        // Beyond the float range the conversion itself would be undefined.
        if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) {
            out = static_cast<float>(d);
        } else {
            Fail(key, "a finite number");
        }
    }

    void Text(const char* key, std::string& out) {
        const Json* v = Find(key);
        if (!v) return;
        if (v->is_string()) {
            out = v->get<std::string>();
        } else {
            Fail(key, "a string");
        }
    }

    void IntegerList(const char* key, std::vector<int32_t>& out) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) {
            Fail(key, "a list of integers");
            return;
        }
        std::vector<int32_t> list;
        list.reserve(v->size());
        for (const Json& item : *v) {
            auto n = AsInteger<int32_t>(item);
            if (!n) {
                Fail(key, "a list of integers");
                return;
            }
            list.push_back(*n);
        }
        out = std::move(list);
    }

  private:
    const Json* Find(const char* key) {
        if (!ok()) return nullptr;
        auto it = doc_.find(key);
        return it == doc_.end() ? nullptr : &*it;
    }

    template <typename Int>
    static std::optional<Int> AsInteger(const Json& v) {
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return std::nullopt;
            return static_cast<Int>(u);
        }
        if (v.is_number_integer()) {
            int64_t i = v.get<int64_t>();
            if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max())
                return std::nullopt;
            return static_cast<Int>(i);
        }
        return std::nullopt;
    }

    void Fail(const char* key, const char* expected) { why_ = std::string(key) + " is not " + expected; }

    const Json& doc_;
    std::string why_;
};

}  // namespace

std::string GameUser::ToJson() const {
    Json j = Json::object();
    j["guideStep"] = guideStep;
    j["alreadyRate"] = alreadyRate;
    j["bestRecord"] = bestRecord;
    j["nowTheme"] = nowTheme;
    j["forceTheme"] = forceTheme;
    j["forceChristmas"] = forceChristmas;
    j["version"] = version;
    j["lastGames"] = lastGames;
    // JSON has no NaN or infinity (they would be written as null and reject the whole record).
    j["lastTime"] = std::isfinite(lastTime) ? lastTime : 0.0f;
    j["lastRecord"] = lastRecord;
    j["dateStr"] = dateStr;
    j["lastTipTimes"] = lastTipTimes;
    j["lastTipTimeCount"] = lastTipTimeCount;
    j["isNewGame"] = isNewGame;
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<GameUser> GameUser::FromJson(std::string_view text, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<GameUser> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("not a JSON object");

    GameUser user;
    Reader r(doc);
    r.Integer("guideStep", user.guideStep);
    r.Boolean("alreadyRate", user.alreadyRate);
    r.Integer("bestRecord", user.bestRecord);
    r.Integer("nowTheme", user.nowTheme);
    r.Boolean("forceTheme", user.forceTheme);
    r.Boolean("forceChristmas", user.forceChristmas);
    r.Integer("version", user.version);
    r.IntegerList("lastGames", user.lastGames);
    r.Float("lastTime", user.lastTime);
    r.Integer("lastRecord", user.lastRecord);
    r.Text("dateStr", user.dateStr);
    r.Integer("lastTipTimes", user.lastTipTimes);
    r.Integer("lastTipTimeCount", user.lastTipTimeCount);
    r.Boolean("isNewGame", user.isNewGame);
    if (!r.ok()) return fail(r.why());
    return user;
}

bool GameUser::ReadStored() {
    RewardScriptableObject::CompletePending();
    std::string text = Storage::ReadConfig(Storage::TypeInfos, "");
    if (text.empty()) return false;
    std::string why;
    std::optional<GameUser> user = FromJson(text, &why);
    if (!user) {
        // Treated like a missing record; the next Save overwrites it.
        engine::LogWarning("player record ignored (" + why + "), starting from the default record");
        return false;
    }
    *this = std::move(*user);
    CheckCompatible();
    return true;
}

void GameUser::Store() const { Storage::WriteConfig(Storage::TypeInfos, ToJson()); }

void GameUser::CheckCompatible() {
    if (version == CurrentVersion()) return;
    version = CurrentVersion();
    Store();
}

void GameUser::SaveLastGameData(const BoardState* board,
                                const std::vector<RewardScriptableObject::Change>& tips) {
    const bool game = board && guideStep >= 4;
    if (game) {
        lastGames = board->CellLevels();
        lastRecord = board->score;
        // The record keeps seconds as a float.
        lastTime = static_cast<float>(board->playTime);
    }
    if (tips.empty()) {
        if (game) Store();
        return;
    }
    RewardScriptableObject::StoreWith(game ? Storage::ConfigEntries(Storage::TypeInfos, ToJson())
                                           : std::vector<std::pair<std::string, std::string>>{},
                                      tips);
}

void GameUser::ClearLastGameData() {
    lastGames.clear();
    lastRecord = 0;
    lastTipTimes = 0;
    lastTipTimeCount = 0;
    lastTime = 0;
    isNewGame = true;
}
