// The ad SDKs in force: the mobile ads SDK, the second ad network and remote settings.
// Null implementations until something is installed; InstallFromSettings picks the one the
// installation settings name ("ads.network": "standin" or "none").
#pragma once
#include <memory>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/MobileAdsSdk.h"
#include "engine/ads/RemoteSettings.h"
#include "engine/ads/StandInAdConfig.h"

namespace engine {

class AdSdks {
  public:
    static MobileAdsSdk& mobile();
    static AdNetwork& network();
    static RemoteSettings& remote();

    // Installs the three; nullptr means the null implementation.
    static void Install(std::unique_ptr<MobileAdsSdk> mobile, std::unique_ptr<AdNetwork> network,
                        std::unique_ptr<RemoteSettings> remote);
    static void InstallNull();
    // The local stand-in network serves both ad SDKs (remote settings stay null).
    static void InstallStandIn(const StandInAdConfig& config);
    // From the installation settings; the default is the stand-in, always ready, 3 s videos.
    static void InstallFromSettings();
    // InstallFromSettings unless something was installed already.
    static void EnsureInstalled();
    static bool installed() { return installed_; }
    // Back to the null implementations, as if nothing had been installed (tests).
    static void Uninstall();

  private:
    static inline std::unique_ptr<MobileAdsSdk> mobile_;
    static inline std::unique_ptr<AdNetwork> network_;
    static inline std::unique_ptr<RemoteSettings> remote_;
    static inline bool installed_ = false;
};

}  // namespace engine
