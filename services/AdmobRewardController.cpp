#include "services/AdmobRewardController.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/ads/AdSdks.h"
#include "services/AdsInitScript.h"

void AdmobRewardController::OnCreate() {
    if (instance && instance != this) {
        node().Destroy();
        return;
    }
    instance = this;
}

AdmobRewardController::~AdmobRewardController() {
    if (instance == this) instance = nullptr;
}

void AdmobRewardController::OnStart() {
    AdsInitScript* init = nullptr;
    if (engine::Node* n = tree().root().FindDeep("InitObject")) init = n->GetComponent<AdsInitScript>();
    if (!init) init = AdsInitScript::_instance;
    if (init) {
        adUnitIdRewardedVideo = init->adUnitIdRewardedVideo;
        appId = init->appId;
    }
    engine::MobileAdsSdk& sdk = engine::AdSdks::mobile();
    rewardedVideo = true;
    rewardedSub_ = sdk.onRewardedVideoRewarded.Add([] {
        auto fn = rewardCallback;
        if (fn) fn();
    });
    closedSub_ = sdk.onRewardedVideoClosed.Add([] {
        if (instance) engine::AdSdks::mobile().LoadRewardedVideo(instance->adUnitIdRewardedVideo);
    });
    sdk.LoadRewardedVideo(adUnitIdRewardedVideo);
}

void AdmobRewardController::ShowRewardedVideo(std::function<void()> callback) {
    rewardCallback = std::move(callback);
    if (IsRewardedVideoLoaded()) engine::AdSdks::mobile().ShowRewardedVideo();
}

bool AdmobRewardController::IsRewardedVideoLoaded() const {
    return rewardedVideo && engine::AdSdks::mobile().IsRewardedVideoLoaded();
}
