/*
 * Holds one mobile ads SDK, one ad network and one remote settings object, and swaps them as a
 * set. Every install path ends in Install, which fills a missing part with its null implementation
 * and sets the flag that EnsureInstalled tests. The accessors build a null object on first use, so
 * they can be called before any install.
 */
#include "engine/ads/AdSdks.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/ads/NullAdNetwork.h"
#include "engine/ads/NullMobileAdsSdk.h"
#include "engine/ads/NullRemoteSettings.h"
#include "engine/ads/StandInAdNetwork.h"
#include "engine/ads/StandInMobileAdsSdk.h"

namespace engine {

MobileAdsSdk& AdSdks::mobile() {
    if (!mobile_) mobile_ = std::make_unique<NullMobileAdsSdk>();
    return *mobile_;
}

AdNetwork& AdSdks::network() {
    if (!network_) network_ = std::make_unique<NullAdNetwork>();
    return *network_;
}

RemoteSettings& AdSdks::remote() {
    if (!remote_) remote_ = std::make_unique<NullRemoteSettings>();
    return *remote_;
}

// Destroys the objects in force, so a reference taken earlier from mobile(), network() or remote()
// must not be used afterwards.
void AdSdks::Install(std::unique_ptr<MobileAdsSdk> mobile, std::unique_ptr<AdNetwork> network,
                     std::unique_ptr<RemoteSettings> remote) {
    mobile_ = mobile ? std::move(mobile) : std::make_unique<NullMobileAdsSdk>();
    network_ = network ? std::move(network) : std::make_unique<NullAdNetwork>();
    remote_ = remote ? std::move(remote) : std::make_unique<NullRemoteSettings>();
    // Set even when all three are null, so that a choice of "none" also keeps EnsureInstalled from
    // reading the settings again.
    installed_ = true;
}

void AdSdks::InstallNull() { Install(nullptr, nullptr, nullptr); }

void AdSdks::InstallStandIn(const StandInAdConfig& config) {
    Install(std::make_unique<StandInMobileAdsSdk>(config), std::make_unique<StandInAdNetwork>(config),
            nullptr);
}

void AdSdks::InstallFromSettings() {
    const Settings& s = Settings::Get();
    std::string which = s.GetString("ads.network", "standin");
    if (which == "none") {
        InstallNull();
        LogInfo("ads: no ad network");
        return;
    }
    if (which != "standin") LogWarning("ads: unknown ad network \"" + which + "\", using the stand-in");
    StandInAdConfig config;
    config.ready = s.GetBool("ads.standinReady", config.ready);
    config.videoSeconds = s.GetFloat("ads.standinVideoSeconds", config.videoSeconds);
    // Zero or a negative length falls back to the default.
    if (config.videoSeconds <= 0) config.videoSeconds = StandInAdConfig{}.videoSeconds;
    InstallStandIn(config);
    LogInfo("ads: local stand-in network (" + std::string(config.ready ? "ready" : "never ready") + ", " +
            std::to_string(config.videoSeconds) + " s videos)");
}

void AdSdks::Uninstall() {
    // Install sets installed_, so the flag is cleared after it.
    Install(nullptr, nullptr, nullptr);
    installed_ = false;
}

void AdSdks::EnsureInstalled() {
    if (!installed_) InstallFromSettings();
}

}  // namespace engine
