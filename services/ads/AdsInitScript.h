// Ad start-up component (on the scene object "InitObject"): the ad unit ids, which network
// serves rewarded videos, and the placement interstitials.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Needs.h"
#include "engine/core/Single.h"
#include "services/Base.h"
#include "services/GameState.h"
#include "services/ads/AdEvents.h"
#include "services/ads/AdType.h"

class AdsInitScript : public engine::Component {
  public:
    static inline engine::Single<AdsInitScript> _instance;

    std::string adUnitIdInsterstitial;
    std::string adUnitIdRewardedVideo;
    std::string adUnitIdBanner;
    bool useAdmobRewards = false;
    std::string appId;
    std::vector<AdEvents> adsEvents;
    GameState GameStatus = GameState::GoToHome;
    // The second network's controller: its interstitials, and the rewarded videos unless
    // useAdmobRewards.
    engine::Needs<Base> secondNetwork{this};

    // Scene settings: the ids (empty ones come from the "ads.*" installation settings),
    // "useAdmobRewards" and "adsEvents": [{"adType": 0|1, "adPlacement": 0|1}, ...].
    void Load(const nlohmann::json& data) override;
    engine::JsonShape DataShape() const override;
    void OnCreate() override;
    bool WantsFrame() const override { return false; }

    // The last placement reported; setting it shows the interstitials configured for it.
    GameState gameStatus() const { return GameStatus; }
    void gameStatus(GameState state);

    void CheckAdsEvents(GameState state);
    void ShowAdsByType(AdType adType);
    // Rewarded video entry point: the mobile ads SDK or the second network, by useAdmobRewards.
    void ShowRewardByType(std::function<void()> callback);
    // Daily counters (plain preferences); nothing in the game calls it.
    void CheckDaily();
};
