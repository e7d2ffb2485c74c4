#include "services/ads/AdsInitScript.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "services/ads/AdSdks.h"
#include "services/ads/AdmobController.h"
#include "services/ads/AdmobRewardController.h"

namespace {
std::string Text(const nlohmann::json& data, const char* key, const char* setting) {
    std::string v = data.is_object() ? data.value(key, std::string()) : std::string();
    return v.empty() ? engine::Settings::Get().GetString(setting, "") : v;
}
}  // namespace

void AdsInitScript::Load(const nlohmann::json& data) {
    adUnitIdInsterstitial = Text(data, "adUnitIdInsterstitial", "ads.interstitialUnitId");
    adUnitIdRewardedVideo = Text(data, "adUnitIdRewardedVideo", "ads.rewardedUnitId");
    adUnitIdBanner = Text(data, "adUnitIdBanner", "ads.bannerUnitId");
    appId = Text(data, "appId", "ads.appId");
    useAdmobRewards = engine::Settings::Get().GetBool("ads.useAdmobRewards", false);
    if (data.is_object()) {
        useAdmobRewards = data.value("useAdmobRewards", useAdmobRewards);
        adsEvents.clear();
        if (auto it = data.find("adsEvents"); it != data.end() && it->is_array())
            for (const auto& e : *it)
                adsEvents.push_back(AdEvents{static_cast<AdType>(e.value("adType", 0)),
                                             static_cast<GameState>(e.value("adPlacement", 0))});
    }
}

void AdsInitScript::OnCreate() {
    _instance.Register(this);
    ads::AdSdks::EnsureInstalled();
}

void AdsInitScript::gameStatus(GameState state) {
    GameStatus = state;
    CheckAdsEvents(state);
}

void AdsInitScript::CheckAdsEvents(GameState state) {
    for (const AdEvents& e : adsEvents)
        if (e.adPlacement == state) ShowAdsByType(e.adType);
}

void AdsInitScript::ShowAdsByType(AdType adType) {
    switch (adType) {
        case AdType::Admob:
            if (AdmobController::instance) AdmobController::instance->ShowInterstitial();
            break;
        case AdType::SecondNetwork:
            if (secondNetwork) secondNetwork->ShowInters();
            break;
        default:
            break;
    }
}

void AdsInitScript::ShowRewardByType(std::function<void()> callback) {
    if (useAdmobRewards) {
        if (AdmobRewardController::instance)
            AdmobRewardController::instance->ShowRewardedVideo(std::move(callback));
    } else if (secondNetwork) {
        secondNetwork->ShowRewarded(std::move(callback));
    }
}

namespace {
// Local date-times are kept as 100-ns ticks since 0001-01-01 (the stored "SaveDate" form).
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kEpochTicks = 621355968000000000;  // 1970-01-01 in those ticks

int64_t NowLocalTicks() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return kEpochTicks + (static_cast<int64_t>(t) + local.tm_gmtoff) * kTicksPerSecond;
}

int DayOfMonth(int64_t localTicks) {
    std::time_t asUtc = static_cast<std::time_t>((localTicks - kEpochTicks) / kTicksPerSecond);
    std::tm tm{};
    gmtime_r(&asUtc, &tm);
    return tm.tm_mday;
}
}  // namespace

void AdsInitScript::CheckDaily() {
    auto& prefs = engine::rt().prefs();
    int day = prefs.GetInt("dailyDay", 1);
    int64_t now = NowLocalTicks();
    if (prefs.HasKey("SaveDate")) {
        int64_t saved = now;
        try {
            saved = std::stoll(prefs.GetString("SaveDate", ""));
        } catch (const std::exception&) {
            // An unreadable date counts as today.
        }
        day = DayOfMonth(now) - DayOfMonth(saved);
    } else {
        prefs.SetString("SaveDate", std::to_string(now));
    }
    std::string key = "daily" + std::to_string(day);
    if (prefs.HasKey(key)) return;
    engine::LogInfo("day : " + std::to_string(day));
    prefs.SetInt("dailyDay", day);
    prefs.SetInt(key, day);
    prefs.Flush();
}

engine::JsonShape AdsInitScript::DataShape() const {
    using S = engine::JsonShape;
    return S::Object({
        {"adUnitIdInsterstitial", S::String()},
        {"adUnitIdRewardedVideo", S::String()},
        {"adUnitIdBanner", S::String()},
        {"appId", S::String()},
        {"useAdmobRewards", S::Bool()},
        {"adsEvents", S::ArrayOf(S::Object({
                          {"adType", S::Integer(static_cast<int>(AdType::Admob), static_cast<int>(AdType::SecondNetwork))},
                          {"adPlacement",
                           S::Integer(static_cast<int>(GameState::GoToHome), static_cast<int>(GameState::GameOver))},
                      }))},
    });
}
