// The second ad network of a desktop, where no ad network exists: a rewarded video counts as
// watched the moment it is asked for (its reward is paid through the same result), and the plain
// ad never shows.
#pragma once
#include "services/ads/AdNetwork.h"

namespace ads {

class DesktopAdNetwork : public AdNetwork {
  public:
    bool IsSupported() const override { return true; }
    bool IsInitialized() const override { return initialized_; }
    void Initialize(const std::string&) override { initialized_ = true; }
    bool IsReady(const std::string& placement) const override { return placement == kRewardedPlacement; }
    void Show(const std::string& placement, std::function<void(AdShowResult)> onResult) override {
        if (onResult) onResult(IsReady(placement) ? AdShowResult::Finished : AdShowResult::Failed);
    }
    bool PlaysVideos() const override { return false; }

  private:
    bool initialized_ = false;
};

}  // namespace ads
