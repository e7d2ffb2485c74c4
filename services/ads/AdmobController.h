// Mobile ads SDK controller: the (hidden) banner and the interstitials, reloaded after every
// close.
#pragma once
#include <string>

#include "engine/base/Handlers.h"
#include "engine/core/Component.h"
#include "engine/core/Needs.h"
#include "engine/core/Single.h"
#include "services/ads/AdsInitScript.h"
#include "services/ads/MobileAdsSdk.h"

class AdmobController : public engine::Component {
  public:
    static inline engine::Single<AdmobController> instance;

    ads::AdHandle bannerView = -1;
    ads::AdHandle interstitialAd = -1;
    float timeForNextUpdate = 0;
    std::string appId, adUnitIdBanner, adUnitIdInsterstitial;
    bool isBannerSummaryVisible = true;
    // Where the ids come from when the scene has no "InitObject".
    engine::Needs<AdsInitScript> startup{this};

    void OnCreate() override;
    void OnBeforeFirstFrame() override;
    bool WantsFrame() const override { return false; }

    void ShowInterstitial();
    void ShowBannerSummary();
    void HideBannerSummary();

  private:
    void RequestInterstitial();
    engine::Subscription closedSub_;
};
