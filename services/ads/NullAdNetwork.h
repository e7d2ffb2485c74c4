// A second ad network with nothing behind it: unsupported, never ready; shows fail at once.
#pragma once
#include "services/ads/AdNetwork.h"

namespace ads {

class NullAdNetwork : public AdNetwork {
  public:
    bool IsSupported() const override { return false; }
    bool IsInitialized() const override { return false; }
    void Initialize(const std::string&) override {}
    bool IsReady(const std::string&) const override { return false; }
    void Show(const std::string&, std::function<void(AdShowResult)> onResult) override {
        if (onResult) onResult(AdShowResult::Failed);
    }
};

}  // namespace ads
