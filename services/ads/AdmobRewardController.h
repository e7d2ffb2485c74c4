// Mobile ads SDK rewarded video: loads a video, shows it on request and runs the stored
// callback when it is watched to the end.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Handlers.h"
#include "engine/core/Component.h"
#include "engine/core/Needs.h"
#include "engine/core/Single.h"
#include "engine/core/Slots.h"
#include "services/ads/AdsInitScript.h"

enum class RewardedVideoPlacementId : int { RewardedVideo = 0, DoubleStars = 1 };

class AdmobRewardController : public engine::Component {
  public:
    static inline engine::Single<AdmobRewardController> instance;
    static inline engine::PerRuntime<std::function<void()>, struct RewardCallbackKey> rewardCallback;

    bool rewardedVideo = false;  // the SDK's shared rewarded-video object has been taken
    std::string appId, adUnitIdRewardedVideo;
    RewardedVideoPlacementId placementId = RewardedVideoPlacementId::RewardedVideo;
    // Where the ids come from when the scene has no "InitObject".
    engine::Needs<AdsInitScript> startup{this};

    void OnCreate() override;
    void OnBeforeFirstFrame() override;
    bool WantsFrame() const override { return false; }

    void ShowRewardedVideo(std::function<void()> callback);
    bool IsRewardedVideoLoaded() const;

  private:
    engine::Subscription closedSub_, rewardedSub_;
};
