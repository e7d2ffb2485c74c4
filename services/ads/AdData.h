// The ad configuration record: built-in defaults, replaceable by the online "zumbri_data"
// document (an object whose keys are the field names).
#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

struct AdData {
    bool busyAd = false;
    bool isReview = false;
    int32_t reviewTim = 1;
    int32_t ngsCount = 3;
    int32_t minNgsTim = 60;
    int32_t ngsTim = 240;
    bool banner = false;
    int32_t rankScope = 0;
    int32_t gameAdLevel = 99999;
    int32_t randomPauseAd = -1;
    int32_t gameExtraLevel = 0;
    int32_t gameStartTipDeltaTime = 31;
    int32_t gameAddTipDeltaTime = 30;
    int32_t gameMaxTipDeltaTime = 180;
    bool refreshDaily = false;
    bool tipAv = false;

    // Parses a configuration document: absent keys keep the defaults, unknown keys are ignored.
    // nullopt when the text is not a JSON object or a known key has the wrong type; an integer
    // field also rejects a number that is not whole or lies outside the field's range.
    static std::optional<AdData> Parse(const std::string& text);
    nlohmann::json ToJson() const;
};
