/*
 * Imitates a mobile ads SDK with maps of handles, a loaded flag for the shared rewarded video and
 * local placeholders for the ads. Loading only copies the configured readiness, and showing uses
 * it up, so an ad has to be loaded again before the next show. When a placeholder ends, its
 * callback raises the matching events.
 */
#include "services/ads/StandInMobileAdsSdk.h"

#include "services/ads/AdPlaceholder.h"

namespace ads {

void StandInMobileAdsSdk::Initialize(const std::string&, std::function<void()> onComplete) {
    initialized_ = true;
    if (onComplete) onComplete();
}

AdHandle StandInMobileAdsSdk::CreateBanner(const std::string&, BannerPosition) {
    // Banners and interstitials draw from the same counter, so a handle never names one of each.
    AdHandle h = nextHandle_++;
    banners_[h] = true;  // a loaded banner shows until hidden
    return h;
}

void StandInMobileAdsSdk::ShowBanner(AdHandle banner) {
    if (auto it = banners_.find(banner); it != banners_.end()) it->second = true;
}

void StandInMobileAdsSdk::HideBanner(AdHandle banner) {
    if (auto it = banners_.find(banner); it != banners_.end()) it->second = false;
}

bool StandInMobileAdsSdk::BannerVisible(AdHandle banner) const {
    auto it = banners_.find(banner);
    return it != banners_.end() && it->second;
}

AdHandle StandInMobileAdsSdk::CreateInterstitial(const std::string&) {
    AdHandle h = nextHandle_++;
    interstitials_[h] = false;
    return h;
}

void StandInMobileAdsSdk::LoadInterstitial(AdHandle ad) {
    if (auto it = interstitials_.find(ad); it != interstitials_.end()) it->second = config_.ready;
}

bool StandInMobileAdsSdk::IsInterstitialLoaded(AdHandle ad) const {
    auto it = interstitials_.find(ad);
    return it != interstitials_.end() && it->second && !Busy();
}

void StandInMobileAdsSdk::ShowInterstitial(AdHandle ad) {
    if (!IsInterstitialLoaded(ad)) return;
    interstitials_[ad] = false;
    // The placeholder can outlive this object, so the callback locks the weak pointer before it
    // touches this.
    std::weak_ptr<bool> alive = alive_;
    AdPlaceholder* p = AdPlaceholder::Open(0.0f, [this, alive, ad](AdShowResult) {
        if (auto a = alive.lock(); a && *a) onInterstitialClosed(ad);
    });
    if (p) busy_ = p->busy;
}

void StandInMobileAdsSdk::DestroyInterstitial(AdHandle ad) { interstitials_.erase(ad); }

void StandInMobileAdsSdk::LoadRewardedVideo(const std::string&) {
    rewardedLoaded_ = config_.ready;
    // The event fires inside this call; with ready false nothing is raised and the video stays
    // unloaded.
    if (rewardedLoaded_) onRewardedVideoLoaded();
}

void StandInMobileAdsSdk::ShowRewardedVideo() {
    if (!rewardedLoaded_ || Busy()) return;
    rewardedLoaded_ = false;
    std::weak_ptr<bool> alive = alive_;
    AdPlaceholder* p = AdPlaceholder::Open(config_.videoSeconds, [this, alive](AdShowResult r) {
        auto a = alive.lock();
        if (!a || !*a) return;
        // A missing template also ends up here with Failed, so closed is then raised without a
        // reward.
        if (r == AdShowResult::Finished) onRewardedVideoRewarded();
        onRewardedVideoClosed();
    });
    if (p) busy_ = p->busy;
}

}  // namespace ads
