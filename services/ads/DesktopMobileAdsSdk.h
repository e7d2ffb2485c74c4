// The mobile ads SDK of a desktop, where none exists: no banner and no interstitial ever loads;
// the rewarded video is always loaded and counts as watched the moment it is shown.
#pragma once
#include "services/ads/MobileAdsSdk.h"

namespace ads {

class DesktopMobileAdsSdk : public MobileAdsSdk {
  public:
    void Initialize(const std::string&, std::function<void()> onComplete) override {
        if (onComplete) onComplete();
    }
    void SetiOSAppPauseOnBackground(bool) override {}
    AdHandle CreateBanner(const std::string&, BannerPosition) override { return -1; }
    void ShowBanner(AdHandle) override {}
    void HideBanner(AdHandle) override {}
    AdHandle CreateInterstitial(const std::string&) override { return -1; }
    void LoadInterstitial(AdHandle) override {}
    bool IsInterstitialLoaded(AdHandle) const override { return false; }
    void ShowInterstitial(AdHandle) override {}
    void DestroyInterstitial(AdHandle) override {}
    void LoadRewardedVideo(const std::string&) override { onRewardedVideoLoaded(); }
    bool IsRewardedVideoLoaded() const override { return true; }
    void ShowRewardedVideo() override {
        onRewardedVideoRewarded();
        onRewardedVideoClosed();
    }
};

}  // namespace ads
