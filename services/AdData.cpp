#include "services/AdData.h"

#include <nlohmann/json.hpp>

namespace {
// Takes the key when present; a value of the wrong type rejects the document.
template <typename T>
void Take(const nlohmann::json& doc, const char* key, T& field) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean())
            throw nlohmann::json::type_error::create(302, std::string(key) + " is not a boolean", nullptr);
    } else {
        if (!it->is_number())
            throw nlohmann::json::type_error::create(302, std::string(key) + " is not a number", nullptr);
    }
    field = it->get<T>();
}
}  // namespace

std::optional<AdData> AdData::Parse(const std::string& text) {
    try {
        nlohmann::json doc = nlohmann::json::parse(text);
        if (!doc.is_object()) return std::nullopt;
        AdData d;
        Take(doc, "busyAd", d.busyAd);
        Take(doc, "isReview", d.isReview);
        Take(doc, "reviewTim", d.reviewTim);
        Take(doc, "ngsCount", d.ngsCount);
        Take(doc, "minNgsTim", d.minNgsTim);
        Take(doc, "ngsTim", d.ngsTim);
        Take(doc, "banner", d.banner);
        Take(doc, "rankScope", d.rankScope);
        Take(doc, "gameAdLevel", d.gameAdLevel);
        Take(doc, "randomPauseAd", d.randomPauseAd);
        Take(doc, "gameExtraLevel", d.gameExtraLevel);
        Take(doc, "gameStartTipDeltaTime", d.gameStartTipDeltaTime);
        Take(doc, "gameAddTipDeltaTime", d.gameAddTipDeltaTime);
        Take(doc, "gameMaxTipDeltaTime", d.gameMaxTipDeltaTime);
        Take(doc, "refreshDaily", d.refreshDaily);
        Take(doc, "tipAv", d.tipAv);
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
