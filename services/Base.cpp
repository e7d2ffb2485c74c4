#include "services/Base.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "services/ads/AdSdks.h"

Base::Base() = default;

void Base::Load(const nlohmann::json& data) {
    if (!data.is_object()) return;
    videoEnable = data.value("videoEnable", videoEnable);
    videoDisable = data.value("videoDisable", videoDisable);
}

void Base::OnCreate() { _instance.Register(this); }

// An empty function brings the system clock back, because Now tests the source at each call.
void Base::SetClockSource(std::function<std::chrono::system_clock::time_point()> source) {
    clock_ = std::move(source);
}

std::chrono::system_clock::time_point Base::Now() {
    const auto& source = *clock_;
    return source ? source() : std::chrono::system_clock::now();
}

void Base::OnBeforeFirstFrame() {
    ads::AdNetwork& net = ads::AdSdks::network();
    if (net.IsSupported() && !net.IsInitialized())
        net.Initialize(engine::Settings::Get().GetString("ads.networkGameId", ""));
    engine::LogInfo(std::string("second ad network ") +
                    (net.IsInitialized() ? "initialised" : "not initialised"));
    lastAdsTime = Now();
    StartRoutine("AvailabilityLoop", AvailabilityLoop());
}

engine::Routine Base::AvailabilityLoop() {
    while (true) {
        UpdateBadges();
        co_await engine::WaitSeconds(10);
    }
}

void Base::UpdateBadges() {
    const bool ready = IsRewardReady();
    Publish(ready, ready ? videoEnable : videoDisable);
}

bool Base::IsRewardReady() const {
    return ads::AdSdks::network().IsReady(ads::AdNetwork::kRewardedPlacement);
}

void Base::ShowRewarded(RewardCallback onComplete) {
    if (!IsRewardReady()) {
        onNoVideo();
        return;
    }
    onRewardedReward = std::move(onComplete);
    Present();
}

// Unlike the form with one callback, this stores both callbacks before it checks readiness and
// opens no popup when no video is ready.
void Base::ShowRewarded(RewardCallback onComplete, RewardCallback onFail) {
    onRewardedReward = std::move(onComplete);
    onRewardSkip = std::move(onFail);
    if (IsRewardReady()) Present();
}

void Base::Present() {
    // The network may answer after this controller is gone.
    ads::AdSdks::network().Show(ads::AdNetwork::kRewardedPlacement,
                                [self = engine::ComponentRef<Base>(this)](ads::AdShowResult r) {
                                    if (self) self->OnResult(r);
                                });
}

void Base::OnResult(ads::AdShowResult result) {
    // The callbacks stay stored; run a copy in case one replaces itself.
    RewardCallback fn;
    // A result other than Finished or Skipped leaves fn empty, so no callback runs.
    if (result == ads::AdShowResult::Finished) fn = onRewardedReward;
    if (result == ads::AdShowResult::Skipped) fn = onRewardSkip;
    if (fn) fn();
}

bool Base::IsInterReady() const {
    int limit = ads::AdSdks::remote().GetInt("AdCountTime", 60);
    double elapsed = std::chrono::duration<double>(Now() - *lastAdsTime).count();
    // Strictly greater: with the default limit of 60, exactly 60.0 seconds is still too early and
    // 60.5 is enough.
    return elapsed > limit;
}

void Base::ShowInters() {
    if (IsInterReady()) ads::AdSdks::network().Show(ads::AdNetwork::kDefaultPlacement, nullptr);
}

void Base::UpdateCount() { Publish(IsRewardReady(), ""); }

void Base::Publish(bool videoReady, std::string sprite) {
    // The inventory reads its plain preferences; without one handed in, read them as it would.
    badges_.counts[0] = tips ? tips->tipRemoveCount()
                             : RewardScriptableObject::StoredCount(RewardScriptableObject::RemoveKey);
    badges_.counts[1] =
        tips ? tips->tipLightCount() : RewardScriptableObject::StoredCount(RewardScriptableObject::LightKey);
    badges_.counts[2] =
        tips ? tips->tipUndoCount() : RewardScriptableObject::StoredCount(RewardScriptableObject::UndoKey);
    badges_.videoReady = videoReady;
    badges_.sprite = std::move(sprite);
    published_ = true;
    onTipBadges(badges_);
}

engine::JsonShape Base::DataShape() const {
    using S = engine::JsonShape;
    return S::Object({{"videoEnable", S::String()}, {"videoDisable", S::String()}});
}
