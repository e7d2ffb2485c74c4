// What the game needs of the second ad network: initialisation, readiness, a plain
// interstitial and rewarded video with a finished, skipped or failed result.
#pragma once
#include <functional>
#include <string>

namespace ads {

enum class AdShowResult { Finished, Skipped, Failed };

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    // The network's placements: the default (plain) ad and the rewarded video.
    static constexpr const char* kDefaultPlacement = "video";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    virtual bool IsSupported() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(const std::string& gameId) = 0;
    virtual bool IsReady(const std::string& placement) const = 0;
    // Shows an ad of the placement; onResult runs once it ends (Failed at once when not ready).
    virtual void Show(const std::string& placement, std::function<void(AdShowResult)> onResult) = 0;
    // Whether a rewarded video is something the player sits through; false where it pays at once.
    virtual bool PlaysVideos() const { return true; }
};

}  // namespace ads
