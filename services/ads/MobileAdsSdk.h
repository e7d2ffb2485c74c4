// What the game needs of a mobile ads SDK: initialisation, a banner, interstitials and one
// shared rewarded video. Events arrive on the main thread.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Handlers.h"

namespace ads {

using AdHandle = int;  // -1 = none

enum class BannerPosition { Bottom, Top };

class MobileAdsSdk {
  public:
    virtual ~MobileAdsSdk() = default;

    // Initialises the SDK; onComplete runs once it is done (possibly never).
    virtual void Initialize(const std::string& appId, std::function<void()> onComplete) = 0;
    // On iOS, whether the app is paused while an ad covers it.
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;

    // A smart-size banner; starts loading with a default request.
    virtual AdHandle CreateBanner(const std::string& unitId, BannerPosition position) = 0;
    virtual void ShowBanner(AdHandle banner) = 0;
    virtual void HideBanner(AdHandle banner) = 0;

    // An interstitial for the unit; LoadInterstitial makes a default request.
    virtual AdHandle CreateInterstitial(const std::string& unitId) = 0;
    virtual void LoadInterstitial(AdHandle ad) = 0;
    virtual bool IsInterstitialLoaded(AdHandle ad) const = 0;
    virtual void ShowInterstitial(AdHandle ad) = 0;
    virtual void DestroyInterstitial(AdHandle ad) = 0;
    // An interstitial was closed (its handle).
    engine::Handlers<AdHandle> onInterstitialClosed;

    // The shared rewarded-video object.
    virtual void LoadRewardedVideo(const std::string& unitId) = 0;
    virtual bool IsRewardedVideoLoaded() const = 0;
    virtual void ShowRewardedVideo() = 0;
    engine::Handlers<> onRewardedVideoLoaded;
    engine::Handlers<> onRewardedVideoRewarded;  // watched to the end
    engine::Handlers<> onRewardedVideoClosed;    // after rewarded, or alone when skipped
};

}  // namespace ads
