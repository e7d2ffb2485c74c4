#include "services/ads/AdmobRewardController.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "services/ads/AdSdks.h"

void AdmobRewardController::OnCreate() { instance.Register(this, engine::SecondCopy::DestroysItself); }

void AdmobRewardController::OnBeforeFirstFrame() {
    AdsInitScript* init = nullptr;
    if (engine::Node* n = tree().root().FindDeep("InitObject")) init = n->GetComponent<AdsInitScript>();
    if (!init) init = startup;
    if (init) {
        adUnitIdRewardedVideo = init->adUnitIdRewardedVideo;
        appId = init->appId;
    }
    ads::MobileAdsSdk& sdk = ads::AdSdks::mobile();
    rewardedVideo = true;
    rewardedSub_ = sdk.onRewardedVideoRewarded.Add([] {
        std::function<void()> fn = rewardCallback;
        if (fn) fn();
    });
    closedSub_ = sdk.onRewardedVideoClosed.Add([] {
        if (instance) ads::AdSdks::mobile().LoadRewardedVideo(instance->adUnitIdRewardedVideo);
    });
    sdk.LoadRewardedVideo(adUnitIdRewardedVideo);
}

void AdmobRewardController::ShowRewardedVideo(std::function<void()> callback) {
    rewardCallback = std::move(callback);
    if (IsRewardedVideoLoaded()) ads::AdSdks::mobile().ShowRewardedVideo();
}

bool AdmobRewardController::IsRewardedVideoLoaded() const {
    return rewardedVideo && ads::AdSdks::mobile().IsRewardedVideoLoaded();
}
