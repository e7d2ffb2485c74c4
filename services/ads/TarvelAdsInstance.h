// The game's ad bridge object; also runs the interstitial schedule and the online
// configuration poll.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Handlers.h"
#include "engine/core/Single.h"
#include "services/ads/AdData.h"
#include "services/ads/TarvelAds.h"

namespace com::tarvel {

class TarvelAdsInstance : public TarvelAds {
  public:
    using InvokeAdsCallback = std::function<void(int32_t, const std::string&)>;

    // Subscribed ad handlers (type, message).
    engine::Handlers<int32_t, const std::string&> mCallBack;

    // Schedule.
    float checkTime = 0;       // seconds until the next online configuration query
    bool busyAdCheck = false;  // an online configuration has arrived; queries stop
    float ngsTim = 0;          // last reset, in CurrentSeconds as a 32-bit float
    int32_t ngsCount = 2;      // requests left before the regular interval stops mattering
    AdData adData;             // the configuration in force

    // The surviving bridge object, or nullptr.
    static TarvelAdsInstance* Instance() { return instance_; }

    void OnCreate() override;
    void OnFrame() override;
    void AdsCallback(int32_t type, const std::string& msg) override;

    // A request to show an interstitial; true when it was shown (TA_SHOW_NGS sent).
    bool ShowNGS(bool isForce);
    // Restarts the interval and the counter.
    void ResetNgsCount();

    // Analytics events.
    static void SendPassEvent(int64_t best);
    static void SendThemeEvent(int32_t theme);

    // Seconds between online configuration queries.
    static constexpr float kCheckInterval = 5.0f;

  private:
    void PollOnlineConfig();
    static inline engine::Single<TarvelAdsInstance> instance_;
};

}  // namespace com::tarvel

using com::tarvel::TarvelAdsInstance;
