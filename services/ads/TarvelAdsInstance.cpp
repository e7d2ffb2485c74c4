#include "services/ads/TarvelAdsInstance.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "services/utils.h"

namespace com::tarvel {

void TarvelAdsInstance::OnCreate() {
    // One bridge per process: a second copy removes itself.
    if (!instance_.Register(this, engine::SecondCopy::DestroysItself)) return;
    ngsTim = static_cast<float>(utils::CurrentSeconds());
    if (engine::rt().platform().kind == engine::PlatformKind::IOS) {
        ngsCount = 3;
    } else {
        ngsCount = 2;
        adData.isReview = true;
    }
}

void TarvelAdsInstance::OnFrame() {
    auto& r = engine::rt();
    if (!r.platform().internetReachable) return;
    checkTime -= r.clock().unscaledDeltaTime();
    if (checkTime <= 0 && !busyAdCheck) PollOnlineConfig();
    if (checkTime <= 0) checkTime = kCheckInterval;
}

void TarvelAdsInstance::PollOnlineConfig() {
    std::string text = invokeAds(OnlineParamsCommand(), OnlineParamsKey);
    if (text.empty()) return;
    auto parsed = AdData::Parse(text);
    if (!parsed) {
        // Keep the record in force and ask again next time.
        engine::LogWarning("online ad configuration is not a valid document, keeping the current one");
        return;
    }
    adData = *parsed;
    busyAdCheck = true;
    engine::LogInfo("online ad configuration received");
    if (adData.banner) invokeAds(TA_SHOW_BANNER, "");
}

void TarvelAdsInstance::AdsCallback(int32_t type, const std::string& msg) {
    if (!mCallBack.empty()) mCallBack(type, msg);
}

bool TarvelAdsInstance::ShowNGS(bool isForce) {
    float now = static_cast<float>(utils::CurrentSeconds());
    float elapsed = now - ngsTim;
    ngsCount -= 1;
    if (elapsed < static_cast<float>(adData.minNgsTim)) return false;
    if (!isForce && elapsed < static_cast<float>(adData.ngsTim) && ngsCount > 0) return false;
    ResetNgsCount();
    invokeAds(TA_SHOW_NGS, "");
    return true;
}

void TarvelAdsInstance::ResetNgsCount() {
    ngsTim = static_cast<float>(utils::CurrentSeconds());
    ngsCount = adData.ngsCount;
}

void TarvelAdsInstance::SendPassEvent(int64_t best) { invokeAds(PassEventCommand, PassEventMessage(best)); }

void TarvelAdsInstance::SendThemeEvent(int32_t theme) {
    invokeAds(ThemeEventCommand, ThemeEventMessage(theme));
}

}  // namespace com::tarvel
