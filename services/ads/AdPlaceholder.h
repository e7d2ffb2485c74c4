// The stand-in network's full-screen placeholder: a video with a countdown and a skip button
// ("Video ad"), or an interstitial with a close button. Ends once, then removes its node.
#pragma once
#include <functional>
#include <memory>

#include "engine/base/Handlers.h"
#include "engine/core/Component.h"
#include "engine/core/Slots.h"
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

    // A placeholder covers the game: what a phone's ad does by sending the game to the
    // background, the clocks of play read here.
    static bool AnyOpen() { return *Counter() > 0; }

  private:
    // Open placeholders of this runtime; each holds on to it, so a teardown in any order is safe.
    static const std::shared_ptr<int>& Counter();
    void Close();  // counted off once, however it ends
    std::shared_ptr<int> counted_;
    void UpdateCountdown();
    float remaining_ = 0;
    bool video_ = false;
    bool ended_ = false;
    std::function<void(AdShowResult)> onEnd_;
    engine::Subscription skipSub_, closeSub_;
};

}  // namespace ads
