// Second ad network controller: rewarded videos with finished / skipped results, a plain
// interstitial limited by "AdCountTime", and the video badges and counts of the tip buttons.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Single.h"
#include "engine/core/Slots.h"
#include "services/ads/AdNetwork.h"

class Base : public engine::Component {
  public:
    using RewardCallback = std::function<void()>;

    static inline engine::Single<Base> _instance;
    // When the controller started (local time).
    static inline engine::PerRuntime<std::chrono::system_clock::time_point, struct LastAdsTimeKey>
        lastAdsTime;

    RewardCallback onRewardedReward;
    RewardCallback onRewardSkip;
    engine::NodeRef removeVideo, lightVideo, undoViedo;
    engine::NodeRef removeCount, ligtCount, undoCount;  // nodes with the count Labels
    engine::NodeRef noAdsPopup;
    std::string videoEnable, videoDisable;  // badge sprites
    int32_t randomRewardindex = 0;
    int32_t randomRewardCount = 0;

    // Scene settings: node paths from the root for the badges, labels and popup
    // ("removeVideo": "UIRoot/GamePanel/...", ...; by default where the game screen has them) and
    // the sprites "videoEnable"/"videoDisable".
    Base();
    void Load(const nlohmann::json& data) override;
    void OnCreate() override;
    void OnBeforeFirstFrame() override;
    bool WantsFrame() const override { return false; }

    bool IsRewardReady() const;
    void ShowRewarded(RewardCallback onComplete);
    void ShowRewarded(RewardCallback onComplete, RewardCallback onFail);
    bool IsInterReady() const;
    void ShowInters();
    // The three tip counts on their buttons; a count of 0 shows the video badge instead while a
    // rewarded video is ready.
    void UpdateCount();
    // Sets the three video badges' picture by IsRewardReady and shows them as UpdateCount does
    // (what the 10-second loop does).
    void UpdateBadges();

    // Replaces the local clock behind lastAdsTime and IsInterReady, for tests.
    static void SetClockSource(std::function<std::chrono::system_clock::time_point()> source);

  private:
    void Present();
    void OnResult(ads::AdShowResult result);
    engine::Routine AvailabilityLoop();
    void ResolvePaths();
    void ShowCounts(bool videoReady);
    static std::chrono::system_clock::time_point Now();
    std::string paths_[7];
    static inline engine::PerRuntime<std::function<std::chrono::system_clock::time_point()>,
                                     struct AdClockKey>
        clock_;
};
