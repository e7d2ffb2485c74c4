// The mobile ads SDK of a desktop, where none exists: no banner and no interstitial ever loads
// (as with no SDK at all); the rewarded video is always loaded and counts as watched the moment
// it is shown.
#pragma once
#include "services/ads/NullMobileAdsSdk.h"

namespace ads {

class DesktopMobileAdsSdk : public NullMobileAdsSdk {
  public:
    void Initialize(const std::string&, std::function<void()> onComplete) override {
        if (onComplete) onComplete();
    }
    void LoadRewardedVideo(const std::string&) override { onRewardedVideoLoaded(); }
    bool IsRewardedVideoLoaded() const override { return true; }
    void ShowRewardedVideo() override {
        onRewardedVideoRewarded();
        onRewardedVideoClosed();
    }
};

}  // namespace ads
