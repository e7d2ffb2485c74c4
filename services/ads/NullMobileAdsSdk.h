// A mobile ads SDK with nothing behind it: never initialises, never loads.
#pragma once
#include "services/ads/MobileAdsSdk.h"

namespace ads {

// Lets callers use the mobile ads interface when no SDK is present: actions do nothing, new
// handles come back as -1 and the loaded checks say no. None of its methods raises an event.
class NullMobileAdsSdk : public MobileAdsSdk {
  public:
    // onComplete is dropped without running, so start-up must not wait for it.
    void Initialize(const std::string&, std::function<void()>) override {}
    void SetiOSAppPauseOnBackground(bool) override {}
    AdHandle CreateBanner(const std::string&, BannerPosition) override { return -1; }
    void ShowBanner(AdHandle) override {}
    void HideBanner(AdHandle) override {}
    AdHandle CreateInterstitial(const std::string&) override { return -1; }
    void LoadInterstitial(AdHandle) override {}
    bool IsInterstitialLoaded(AdHandle) const override { return false; }
    void ShowInterstitial(AdHandle) override {}
    void DestroyInterstitial(AdHandle) override {}
    void LoadRewardedVideo(const std::string&) override {}
    bool IsRewardedVideoLoaded() const override { return false; }
    void ShowRewardedVideo() override {}
};

}  // namespace ads
