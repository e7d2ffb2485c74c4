#include "services/Base.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/ui/Elements.h"
#include "persistence/RewardScriptableObject.h"
#include "services/ads/AdSdks.h"

namespace {
const char* const kPathKeys[7] = {"removeVideo", "lightVideo", "undoViedo", "removeCount",
                                  "ligtCount",   "undoCount",  "noAdsPopup"};
// Where the main scene's game screen has them, unless the scene says otherwise.
const char* const kDefaultPaths[7] = {"UIRoot/GamePanel/bottomRect/removeGo/video",
                                      "UIRoot/GamePanel/bottomRect/lightGo/video",
                                      "UIRoot/GamePanel/bottomRect/undoGo/video",
                                      "UIRoot/GamePanel/bottomRect/removeGo/count",
                                      "UIRoot/GamePanel/bottomRect/lightGo/count",
                                      "UIRoot/GamePanel/bottomRect/undoGo/count",
                                      "UIRoot/GamePanel/noAdsPopup"};
}  // namespace

Base::Base() {
    for (int i = 0; i < 7; ++i) paths_[i] = kDefaultPaths[i];
}

void Base::Load(const nlohmann::json& data) {
    if (!data.is_object()) return;
    for (int i = 0; i < 7; ++i) paths_[i] = data.value(kPathKeys[i], paths_[i]);
    videoEnable = data.value("videoEnable", videoEnable);
    videoDisable = data.value("videoDisable", videoDisable);
}

void Base::OnCreate() { _instance.Register(this); }

void Base::ResolvePaths() {
    engine::NodeRef* refs[7] = {&removeVideo, &lightVideo, &undoViedo, &removeCount,
                                &ligtCount,   &undoCount,  &noAdsPopup};
    for (int i = 0; i < 7; ++i)
        if (!*refs[i] && !paths_[i].empty())
            if (engine::Node* n = tree().Find(paths_[i])) *refs[i] = n;
}

void Base::SetClockSource(std::function<std::chrono::system_clock::time_point()> source) {
    clock_ = std::move(source);
}

std::chrono::system_clock::time_point Base::Now() {
    const auto& source = *clock_;
    return source ? source() : std::chrono::system_clock::now();
}

void Base::OnBeforeFirstFrame() {
    ResolvePaths();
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
    ResolvePaths();
    const bool ready = IsRewardReady();
    const std::string& sprite = ready ? videoEnable : videoDisable;
    // Without badge pictures configured the scene's own stay.
    if (!sprite.empty())
        for (engine::NodeRef* badge : {&removeVideo, &lightVideo, &undoViedo})
            if (engine::Node* n = badge->get())
                if (auto* pic = n->GetComponent<engine::Picture>()) pic->sprite = sprite;
    ShowCounts(ready);
}

bool Base::IsRewardReady() const {
    return ads::AdSdks::network().IsReady(ads::AdNetwork::kRewardedPlacement);
}

void Base::ShowRewarded(RewardCallback onComplete) {
    if (!IsRewardReady()) {
        ResolvePaths();
        if (engine::Node* popup = noAdsPopup.get()) popup->SetActive(true);
        return;
    }
    onRewardedReward = std::move(onComplete);
    Present();
}

void Base::ShowRewarded(RewardCallback onComplete, RewardCallback onFail) {
    onRewardedReward = std::move(onComplete);
    onRewardSkip = std::move(onFail);
    if (IsRewardReady()) Present();
}

void Base::Present() {
    ads::AdSdks::network().Show(ads::AdNetwork::kRewardedPlacement, [](ads::AdShowResult r) {
        if (_instance) _instance->OnResult(r);
    });
}

void Base::OnResult(ads::AdShowResult result) {
    // The callbacks stay stored; run a copy in case one replaces itself.
    RewardCallback fn;
    if (result == ads::AdShowResult::Finished) fn = onRewardedReward;
    if (result == ads::AdShowResult::Skipped) fn = onRewardSkip;
    if (fn) fn();
}

bool Base::IsInterReady() const {
    int limit = ads::AdSdks::remote().GetInt("AdCountTime", 60);
    double elapsed = std::chrono::duration<double>(Now() - *lastAdsTime).count();
    return elapsed > limit;
}

void Base::ShowInters() {
    if (IsInterReady()) ads::AdSdks::network().Show(ads::AdNetwork::kDefaultPlacement, nullptr);
}

void Base::UpdateCount() {
    ResolvePaths();
    ShowCounts(IsRewardReady());
}

void Base::ShowCounts(bool videoReady) {
    // The inventory reads its plain preferences; without one in the scene, read them directly.
    RewardScriptableObject* tips = RewardScriptableObject::instance;
    auto& prefs = engine::rt().prefs();
    const int32_t counts[3] = {
        tips ? tips->tipRemoveCount() : prefs.GetInt(RewardScriptableObject::RemoveKey, 0),
        tips ? tips->tipLightCount() : prefs.GetInt(RewardScriptableObject::LightKey, 0),
        tips ? tips->tipUndoCount() : prefs.GetInt(RewardScriptableObject::UndoKey, 0)};
    engine::NodeRef* badges[3] = {&removeVideo, &lightVideo, &undoViedo};
    engine::NodeRef* labels[3] = {&removeCount, &ligtCount, &undoCount};
    for (int i = 0; i < 3; ++i) {
        // A used-up tip offers a video in place of its count, while one can be watched.
        const bool offerVideo = counts[i] <= 0 && videoReady;
        if (engine::Node* n = badges[i]->get()) n->SetActive(offerVideo);
        engine::Node* n = labels[i]->get();
        if (!n) continue;
        n->SetActive(!offerVideo);
        if (auto* l = n->GetComponent<engine::Label>()) {
            l->text = std::to_string(counts[i]);
            l->color = engine::Color{0, 0, 0, 1};
        }
    }
}
