// Local stand-in for the mobile ads SDK (desktop): initialises at once, loads whatever the
// settings make ready, and shows the stand-in placeholders for interstitials and rewarded
// video. The banner is tracked but not drawn.
#pragma once
#include <map>
#include <memory>

#include "services/ads/MobileAdsSdk.h"
#include "services/ads/StandInAdConfig.h"

namespace ads {

class StandInMobileAdsSdk : public MobileAdsSdk {
  public:
    explicit StandInMobileAdsSdk(StandInAdConfig config = {}) : config_(config) {}
    ~StandInMobileAdsSdk() override { *alive_ = false; }

    void Initialize(const std::string& appId, std::function<void()> onComplete) override;
    void SetiOSAppPauseOnBackground(bool) override {}
    AdHandle CreateBanner(const std::string& unitId, BannerPosition position) override;
    void ShowBanner(AdHandle banner) override;
    void HideBanner(AdHandle banner) override;
    AdHandle CreateInterstitial(const std::string& unitId) override;
    void LoadInterstitial(AdHandle ad) override;
    bool IsInterstitialLoaded(AdHandle ad) const override;
    void ShowInterstitial(AdHandle ad) override;
    void DestroyInterstitial(AdHandle ad) override;
    void LoadRewardedVideo(const std::string& unitId) override;
    bool IsRewardedVideoLoaded() const override { return rewardedLoaded_; }
    void ShowRewardedVideo() override;

    bool initialized() const { return initialized_; }
    bool BannerVisible(AdHandle banner) const;

  private:
    bool Busy() const { return busy_ && *busy_; }
    StandInAdConfig config_;
    bool initialized_ = false;
    AdHandle nextHandle_ = 1;
    std::map<AdHandle, bool> banners_;        // handle -> visible
    std::map<AdHandle, bool> interstitials_;  // handle -> loaded
    bool rewardedLoaded_ = false;
    std::shared_ptr<bool> busy_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ads
