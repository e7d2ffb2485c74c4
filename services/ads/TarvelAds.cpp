#include "services/ads/TarvelAds.h"

#include "engine/core/Runtime.h"
#include "services/BridgeLog.h"
#include "services/BridgePlatform.h"

namespace com::tarvel {

std::string TarvelAds::invokeAds(int32_t type, const std::string& msg) {
    std::string result = BridgePlatform::Current().InvokeAds(type, msg);
    BridgeLog::Record("ads", type, msg, result);
    return result;
}

void TarvelAds::invokeAdsCallback(const std::string& msg) {
    int32_t type = 0;
    std::string text;
    if (BridgePlatform::Current().DecodeCallback(msg, type, text)) AdsCallback(type, text);
}

int32_t TarvelAds::OnlineParamsCommand() {
    return engine::rt().platform().kind == engine::PlatformKind::IOS ? TA_GET_UM_OLPARAMS
                                                                     : TA_GET_FIREBASE_OLPARAMS;
}

std::string TarvelAds::PassEventMessage(int64_t best) {
    return "{\"event\":\"pass\",\"num\":" + std::to_string(best) + "}";
}

std::string TarvelAds::ThemeEventMessage(int32_t theme) { return "theme" + std::to_string(theme); }

}  // namespace com::tarvel
