#include "services/ads/AdSdks.h"

#include "engine/base/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Slots.h"
#include "services/ads/DesktopAdNetwork.h"
#include "services/ads/DesktopMobileAdsSdk.h"
#include "services/ads/NullAdNetwork.h"
#include "services/ads/NullMobileAdsSdk.h"
#include "services/ads/NullRemoteSettings.h"
#include "services/ads/StandInAdNetwork.h"
#include "services/ads/StandInMobileAdsSdk.h"

namespace ads {

AdSdks& AdSdks::Current() { return engine::CurrentSlots().Get<AdSdks>(); }

MobileAdsSdk& AdSdks::mobile() {
    AdSdks& a = Current();
    // Filling the gap here leaves installed_ false, so EnsureInstalled can still put in the
    // configured services.
    if (!a.mobile_) a.mobile_ = std::make_unique<NullMobileAdsSdk>();
    return *a.mobile_;
}

AdNetwork& AdSdks::network() {
    AdSdks& a = Current();
    if (!a.network_) a.network_ = std::make_unique<NullAdNetwork>();
    return *a.network_;
}

RemoteSettings& AdSdks::remote() {
    AdSdks& a = Current();
    if (!a.remote_) a.remote_ = std::make_unique<NullRemoteSettings>();
    return *a.remote_;
}

bool AdSdks::installed() { return Current().installed_; }

void AdSdks::Install(std::unique_ptr<MobileAdsSdk> mobile, std::unique_ptr<AdNetwork> network,
                     std::unique_ptr<RemoteSettings> remote) {
    AdSdks& a = Current();
    // Assigning destroys the previous service, so references obtained earlier from mobile(),
    // network() or remote() must not be kept across an install.
    a.mobile_ = mobile ? std::move(mobile) : std::make_unique<NullMobileAdsSdk>();
    a.network_ = network ? std::move(network) : std::make_unique<NullAdNetwork>();
    a.remote_ = remote ? std::move(remote) : std::make_unique<NullRemoteSettings>();
    a.installed_ = true;
}

// Counts as installed, so a later EnsureInstalled keeps the null services.
void AdSdks::InstallNull() { Install(nullptr, nullptr, nullptr); }

void AdSdks::InstallStandIn(const StandInAdConfig& config) {
    Install(std::make_unique<StandInMobileAdsSdk>(config), std::make_unique<StandInAdNetwork>(config),
            nullptr);
}

void AdSdks::InstallDesktop() {
    Install(std::make_unique<DesktopMobileAdsSdk>(), std::make_unique<DesktopAdNetwork>(), nullptr);
}

bool AdSdks::InstallNamed(const std::string& name) {
    if (name == "desktop") {
        InstallDesktop();
        engine::LogInfo("ads: no ad network, rewards are given at once");
        return true;
    }
    if (name == "none") {
        InstallNull();
        engine::LogInfo("ads: no ad network");
        return true;
    }
    if (name != "standin" && name != "stand-in") return false;
    const engine::Settings& s = engine::Settings::Get();
    StandInAdConfig config;
    config.ready = s.GetBool("ads.standinReady", config.ready);
    config.videoSeconds = s.GetFloat("ads.standinVideoSeconds", config.videoSeconds);
    if (!(config.videoSeconds > 0)) config.videoSeconds = StandInAdConfig{}.videoSeconds;
    InstallStandIn(config);
    engine::LogInfo("ads: local stand-in network (" + std::string(config.ready ? "ready" : "never ready") +
                    ", " + std::to_string(config.videoSeconds) + " s videos)");
    return true;
}

void AdSdks::InstallFromSettings() {
    const std::string which = engine::Settings::Get().GetString("ads.network", "desktop");
    if (InstallNamed(which)) return;
    engine::LogWarning("ads: unknown ad network \"" + which + "\", using none (rewards are given at once)");
    InstallNamed("desktop");
}

void AdSdks::Uninstall() {
    Install(nullptr, nullptr, nullptr);
    // Has to follow Install, which sets the flag to true.
    Current().installed_ = false;
}

void AdSdks::EnsureInstalled() {
    if (!installed()) InstallFromSettings();
}

}  // namespace ads
