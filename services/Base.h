// Second ad network controller: rewarded videos with finished / skipped results, a plain
// interstitial limited by "AdCountTime", and the video badges and counts of the tip buttons.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Handlers.h"
#include "engine/core/Component.h"
#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "engine/core/Single.h"
#include "engine/core/Slots.h"
#include "persistence/RewardScriptableObject.h"
#include "services/ads/AdNetwork.h"

class Base : public engine::Component {
  public:
    using RewardCallback = std::function<void()>;

    static inline engine::Single<Base> _instance;
    // When the controller started (local time).
    static inline engine::PerRuntime<std::chrono::system_clock::time_point, struct LastAdsTimeKey>
        lastAdsTime;

    // The tip counts and whether a rewarded video is ready, for the buttons that show them: a used-up
    // tip offers the video instead of its count. The badge picture for that readiness comes with
    // the 10-second check ("" leaves the pictures as they are).
    struct TipBadges {
        int32_t counts[3] = {0, 0, 0};  // remove, light, undo
        bool videoReady = false;
        std::string sprite;
    };
    engine::Handlers<const TipBadges&> onTipBadges;  // after UpdateCount and each 10-second check
    engine::Handlers<> onNoVideo;                    // a video was asked for with none ready

    // The tip inventory whose counts the badges show; without one the counts are read from the store.
    engine::Needs<RewardScriptableObject> tips{this};

    RewardCallback onRewardedReward;
    RewardCallback onRewardSkip;
    std::string videoEnable, videoDisable;  // badge sprites
    int32_t randomRewardindex = 0;
    int32_t randomRewardCount = 0;

    // Scene settings: the badge sprites "videoEnable"/"videoDisable".
    Base();
    void Load(const nlohmann::json& data) override;
    engine::JsonShape DataShape() const override;
    void OnCreate() override;
    void OnBeforeFirstFrame() override;
    bool WantsFrame() const override { return false; }

    bool IsRewardReady() const;
    void ShowRewarded(RewardCallback onComplete);
    void ShowRewarded(RewardCallback onComplete, RewardCallback onFail);
    bool IsInterReady() const;
    void ShowInters();
    // Publishes the three tip counts and the video's readiness (onTipBadges).
    void UpdateCount();
    // The same with the badge picture for that readiness (what the 10-second loop does).
    void UpdateBadges();
    // What was published last, if anything was.
    const TipBadges* tipBadges() const { return published_ ? &badges_ : nullptr; }

    // Replaces the local clock behind lastAdsTime and IsInterReady, for tests.
    static void SetClockSource(std::function<std::chrono::system_clock::time_point()> source);

  private:
    void Present();
    void OnResult(ads::AdShowResult result);
    engine::Routine AvailabilityLoop();
    void Publish(bool videoReady, std::string sprite);
    TipBadges badges_;
    bool published_ = false;
    static std::chrono::system_clock::time_point Now();
    static inline engine::PerRuntime<std::function<std::chrono::system_clock::time_point()>,
                                     struct AdClockKey>
        clock_;
};
