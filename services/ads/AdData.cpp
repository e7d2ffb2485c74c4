#include "services/ads/AdData.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {
// Takes the key when present; a value of the wrong type rejects the document.
void TakeBool(const nlohmann::json& doc, const char* key, bool& field) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_boolean())
        throw nlohmann::json::type_error::create(302, std::string(key) + " is not a boolean", nullptr);
    field = it->get<bool>();
}

enum class Sign { Any, NonNegative };

// Only whole numbers the field can hold are taken, so no conversion wraps, truncates or overflows;
// a whole number written as a float (3.0, 1e2) counts, as the document has always allowed floats.
// Anything else rejects the document just like a value of the wrong type.
void TakeInt(const nlohmann::json& doc, const char* key, int32_t& field, Sign sign) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    std::optional<int64_t> whole;
    // Positive integers arrive as unsigned and may exceed what int64 holds, so they go first.
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        if (u <= static_cast<uint64_t>(kMax)) whole = static_cast<int64_t>(u);
    } else if (it->is_number_integer()) {
        whole = it->get<int64_t>();
    } else if (it->is_number_float()) {
        // Range before the cast: converting a double that int64 cannot hold is undefined.
        const double d = it->get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && d >= static_cast<double>(kMin) &&
            d <= static_cast<double>(kMax))
            whole = static_cast<int64_t>(d);
    } else {
        throw nlohmann::json::type_error::create(302, std::string(key) + " is not a number", nullptr);
    }
    const int64_t min = sign == Sign::NonNegative ? 0 : kMin;
    if (!whole || *whole < min || *whole > kMax)
        throw nlohmann::json::out_of_range::create(
            406, std::string(key) + " is not a whole number in the field's range", nullptr);
    field = static_cast<int32_t>(*whole);
}
}  // namespace

std::optional<AdData> AdData::Parse(const std::string& text) {
    try {
        nlohmann::json doc = nlohmann::json::parse(text);
        if (!doc.is_object()) return std::nullopt;
        AdData d;
        // Times, intervals and counts cannot be negative. A negative level still means something
        // (an ad from the first tile on, a lower ceiling for new tiles) and randomPauseAd defaults
        // to -1, so those keep their sign. rankScope names a leaderboard period; none is negative.
        TakeBool(doc, "busyAd", d.busyAd);
        TakeBool(doc, "isReview", d.isReview);
        TakeInt(doc, "reviewTim", d.reviewTim, Sign::NonNegative);
        TakeInt(doc, "ngsCount", d.ngsCount, Sign::NonNegative);
        TakeInt(doc, "minNgsTim", d.minNgsTim, Sign::NonNegative);
        TakeInt(doc, "ngsTim", d.ngsTim, Sign::NonNegative);
        TakeBool(doc, "banner", d.banner);
        TakeInt(doc, "rankScope", d.rankScope, Sign::NonNegative);
        TakeInt(doc, "gameAdLevel", d.gameAdLevel, Sign::Any);
        TakeInt(doc, "randomPauseAd", d.randomPauseAd, Sign::Any);
        TakeInt(doc, "gameExtraLevel", d.gameExtraLevel, Sign::Any);
        TakeInt(doc, "gameStartTipDeltaTime", d.gameStartTipDeltaTime, Sign::NonNegative);
        TakeInt(doc, "gameAddTipDeltaTime", d.gameAddTipDeltaTime, Sign::NonNegative);
        TakeInt(doc, "gameMaxTipDeltaTime", d.gameMaxTipDeltaTime, Sign::NonNegative);
        TakeBool(doc, "refreshDaily", d.refreshDaily);
        TakeBool(doc, "tipAv", d.tipAv);
        return d;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

nlohmann::json AdData::ToJson() const {
    return {{"busyAd", busyAd},
            {"isReview", isReview},
            {"reviewTim", reviewTim},
            {"ngsCount", ngsCount},
            {"minNgsTim", minNgsTim},
            {"ngsTim", ngsTim},
            {"banner", banner},
            {"rankScope", rankScope},
            {"gameAdLevel", gameAdLevel},
            {"randomPauseAd", randomPauseAd},
            {"gameExtraLevel", gameExtraLevel},
            {"gameStartTipDeltaTime", gameStartTipDeltaTime},
            {"gameAddTipDeltaTime", gameAddTipDeltaTime},
            {"gameMaxTipDeltaTime", gameMaxTipDeltaTime},
            {"refreshDaily", refreshDaily},
            {"tipAv", tipAv}};
}
