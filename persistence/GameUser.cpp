#include "persistence/GameUser.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "persistence/SaveStatus.h"
#include "persistence/Storage.h"

namespace {

using Json = nlohmann::ordered_json;

// Each reader leaves out untouched when the key is missing and fails on a value of the wrong type.
// The stored text passed the digest, so a wrong type means a writer bug or a careful hand edit;
// either way the record is not trusted. A value of the right type outside the field's range reads
// as the nearest one within, with a warning: the rest of the record is still good, and a value
// taken as it is could lock the guide or overflow a score.
class Reader {
  public:
    explicit Reader(const Json& doc) : doc_(doc) {}
    const std::string& why() const { return why_; }
    bool ok() const { return why_.empty(); }

    template <typename Int>
    void Integer(const char* key, Int& out, Int lo = std::numeric_limits<Int>::min(),
                 Int hi = std::numeric_limits<Int>::max()) {
        const Json* v = Find(key);
        if (!v) return;
        if (auto n = InRange(*v, lo, hi)) {
            if (n->clamped) Clamped(key, v->dump(), std::to_string(n->value));
            out = n->value;
        } else {
            Fail(key, "an integer");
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

    void Float(const char* key, float& out, float lo) {
        const Json* v = Find(key);
        if (!v) return;
        double d = v->is_number() ? v->get<double>() : NAN;
        if (!std::isfinite(d)) {
            Fail(key, "a finite number");
            return;
        }
        // Beyond the float range the conversion itself would be undefined.
        const double kept = std::clamp(d, static_cast<double>(lo), static_cast<double>(FLT_MAX));
        out = static_cast<float>(kept);
        if (kept != d) Clamped(key, v->dump(), Json(out).dump());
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

    // One warning for the list, however many of its items are out of range.
    void IntegerList(const char* key, std::vector<int32_t>& out, int32_t lo, int32_t hi) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) {
            Fail(key, "a list of integers");
            return;
        }
        std::vector<int32_t> list;
        list.reserve(v->size());
        int clamped = 0;
        for (const Json& item : *v) {
            auto n = InRange(item, lo, hi);
            if (!n) {
                Fail(key, "a list of integers");
                return;
            }
            clamped += n->clamped;
            list.push_back(n->value);
        }
        if (clamped > 0) {
            Clamped(key, std::to_string(clamped) + (clamped == 1 ? " item" : " items"),
                    "the nearest of " + std::to_string(lo) + ".." + std::to_string(hi));
        }
        out = std::move(list);
    }

  private:
    // After the first failure every lookup yields nullptr, so later reads change nothing and why_
    // keeps the first reason.
    const Json* Find(const char* key) {
        if (!ok()) return nullptr;
        auto it = doc_.find(key);
        return it == doc_.end() ? nullptr : &*it;
    }

    template <typename Int>
    struct Kept {
        Int value;
        bool clamped;
    };

    // An integer of any size kept to lo..hi; nullopt when v is not an integer.
    template <typename Int>
    static std::optional<Kept<Int>> InRange(const Json& v, Int lo, Int hi) {
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (hi < 0 || u > static_cast<uint64_t>(hi)) return Kept<Int>{hi, true};
            if (lo > 0 && u < static_cast<uint64_t>(lo)) return Kept<Int>{lo, true};
            return Kept<Int>{static_cast<Int>(u), false};
        }
        if (v.is_number_integer()) {
            const int64_t i = v.get<int64_t>();
            if (i < lo) return Kept<Int>{lo, true};
            if (i > hi) return Kept<Int>{hi, true};
            return Kept<Int>{static_cast<Int>(i), false};
        }
        return std::nullopt;
    }

    static void Clamped(const char* key, const std::string& stored, const std::string& kept) {
        engine::LogWarning(std::string("player record: ") + key + " " + stored +
                           " is out of range, read as " + kept);
    }

    void Fail(const char* key, const char* expected) { why_ = std::string(key) + " is not " + expected; }

    // Borrowed, so the document must outlive the reader.
    const Json& doc_;
    // Empty means no failure so far; ok() rests on this.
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
    j["lastMoves"] = lastMoves;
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
    r.Integer("guideStep", user.guideStep, 0, kGuideSteps);
    r.Boolean("alreadyRate", user.alreadyRate);
    r.Integer<int64_t>("bestRecord", user.bestRecord, -1);
    r.Integer("nowTheme", user.nowTheme);
    r.Boolean("forceTheme", user.forceTheme);
    r.Boolean("forceChristmas", user.forceChristmas);
    r.Integer("version", user.version);
    r.IntegerList("lastGames", user.lastGames, 0, BoardState::kMaxLevel);
    r.Float("lastTime", user.lastTime, 0);
    r.Integer<int64_t>("lastRecord", user.lastRecord, 0);
    r.Text("dateStr", user.dateStr);
    r.Integer("lastTipTimes", user.lastTipTimes, 0);
    r.Integer<int64_t>("lastTipTimeCount", user.lastTipTimeCount, 0);
    r.Boolean("isNewGame", user.isNewGame);
    r.Integer("lastMoves", user.lastMoves, 0);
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

void GameUser::Store() const {
    Storage::WriteConfig(Storage::TypeInfos, ToJson());
    SaveStatus::Instance->Update(engine::rt().prefs());
}

void GameUser::CheckCompatible() {
    if (version == CurrentVersion()) return;
    version = CurrentVersion();
    Store();
}

void GameUser::SaveLastGameData(const BoardState* board,
                                const std::vector<RewardScriptableObject::Change>& tips) {
    // A store that could not write (a full disk) has held every write back since: each save of
    // the game tries again, so the first one after room comes back is kept.
    engine::rt().prefs().RetryWrites();
    const bool game = board && guideStep >= kGuideSteps;
    if (game) {
        lastGames = board->CellLevels();
        lastRecord = board->score;
        lastMoves = board->moves;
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
    SaveStatus::Instance->Update(engine::rt().prefs());
}

void GameUser::ClearLastGameData() {
    lastGames.clear();
    lastRecord = 0;
    lastMoves = 0;
    lastTipTimes = 0;
    lastTipTimeCount = 0;
    lastTime = 0;
    isNewGame = true;
}
