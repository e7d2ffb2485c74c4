// Local stand-in for the second ad network (desktop): rewarded videos are a full-screen
// placeholder with a countdown and a skip button, the default ad a placeholder with a close
// button. Ready whenever the settings say so and no placeholder is open.
#pragma once
#include <memory>

#include "services/ads/AdNetwork.h"
#include "services/ads/StandInAdConfig.h"

namespace ads {

class StandInAdNetwork : public AdNetwork {
  public:
    explicit StandInAdNetwork(StandInAdConfig config = {}) : config_(config) {}
    bool IsSupported() const override { return true; }
    bool IsInitialized() const override { return initialized_; }
    void Initialize(const std::string& gameId) override;
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement, std::function<void(AdShowResult)> onResult) override;

    const StandInAdConfig& config() const { return config_; }

  private:
    StandInAdConfig config_;
    bool initialized_ = false;
    std::shared_ptr<bool> busy_;
};

}  // namespace ads
