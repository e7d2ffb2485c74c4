// The stand-in network's full-screen placeholder: a video with a countdown and a skip button
// ("Video ad"), or an interstitial with a close button. Ends once, then removes its node.
#pragma once
#include <functional>
#include <memory>

#include "engine/base/Handlers.h"
#include "engine/core/Component.h"
#include "services/ads/AdNetwork.h"

namespace ads {

class AdPlaceholder : public engine::Component {
  public:
    // Builds the placeholder from its template on top of everything. seconds > 0 makes it a
    // video that finishes by itself; 0 makes it an interstitial that waits for its close button.
    static AdPlaceholder* Open(float seconds, std::function<void(AdShowResult)> onEnd);

    static constexpr const char* kVideoTemplate = "prefabs/ad_video";
    static constexpr const char* kInterstitialTemplate = "prefabs/ad_interstitial";

    void OnFrame() override;
    ~AdPlaceholder() override;

    // Ends the ad now (what the buttons and the countdown do).
    void End(AdShowResult result);
    float remaining() const { return remaining_; }
    bool video() const { return video_; }

    // True while the placeholder is open; cleared when it ends or is torn down.
    std::shared_ptr<bool> busy = std::make_shared<bool>(true);

  private:
    void UpdateCountdown();
    float remaining_ = 0;
    bool video_ = false;
    bool ended_ = false;
    std::function<void(AdShowResult)> onEnd_;
    engine::Subscription skipSub_, closeSub_;
};

}  // namespace ads
