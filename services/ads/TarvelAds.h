// The ad bridge: interstitials, banners, online parameters and analytics events. A command is a
// code and a text message; the answer comes back at once as text.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace com::tarvel {

class TarvelAds : public engine::Component {
  public:
    // Commands.
    static constexpr int32_t TA_INIT = 100;
    static constexpr int32_t TA_SHOW_BANNER = 101;
    static constexpr int32_t TA_HIDE_BANNER = 102;
    static constexpr int32_t TA_SET_BANNER_PEC = 103;
    static constexpr int32_t TA_IS_NGS_CACHE = 104;
    static constexpr int32_t TA_SHOW_NGS = 105;
    static constexpr int32_t TA_IS_AV_CACHE = 106;
    static constexpr int32_t TA_SHOW_AV = 107;
    static constexpr int32_t TA_ADD_UM_EVENT = 109;
    static constexpr int32_t TA_START_UM_LEVEL = 110;
    static constexpr int32_t TA_FAIL_UM_LEVEL = 111;
    static constexpr int32_t TA_END_UM_LEVEL = 112;
    static constexpr int32_t TA_GET_UM_OLPARAMS = 113;
    static constexpr int32_t TA_ADD_UM_CALEVENT = 114;
    static constexpr int32_t TA_LEAVE_GAME = 115;
    static constexpr int32_t TA_GET_FIREBASE_OLPARAMS = 200;

    // Callbacks.
    static constexpr int32_t TA_IG_NGS = 0;  // an interstitial has ended
    static constexpr int32_t TA_IG_RV = 1;   // a rewarded video has ended ("true" = rewarded)

    // Manifest keys, read by the platform side only.
    static constexpr const char* TarvelExtra = "TarvelExtra";
    static constexpr const char* TA_META_UmengID = "TA_UmengID";
    static constexpr const char* TA_META_ApplovinID = "AppLovinSdkKey";

    // The online configuration's parameter name.
    static constexpr const char* OnlineParamsKey = "zumbri_data";
    // Command sent once by the screen root at start-up (empty message, result unused).
    static constexpr int32_t StartupCommand = TA_INIT;
    // Commands carrying the analytics events.
    static constexpr int32_t PassEventCommand = TA_ADD_UM_CALEVENT;
    static constexpr int32_t ThemeEventCommand = TA_ADD_UM_EVENT;

    // Sends one command to the platform side and returns its answer (logged).
    static std::string invokeAds(int32_t type, const std::string& msg);
    // Entry point of the platform side's asynchronous answers.
    void invokeAdsCallback(const std::string& msg);
    virtual void AdsCallback(int32_t type, const std::string& msg) = 0;

    // Command of the online configuration query on this platform.
    static int32_t OnlineParamsCommand();
    // {"event":"pass","num":BEST}
    static std::string PassEventMessage(int64_t best);
    // "theme" followed by the index.
    static std::string ThemeEventMessage(int32_t theme);
};

}  // namespace com::tarvel
