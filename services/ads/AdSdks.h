// The ad SDKs in force in this runtime: the mobile ads SDK, the second ad network and remote
// settings. Null implementations until something is installed; InstallFromSettings picks the one
// the installation settings name ("ads.network": "standin" or "none").
#pragma once
#include <memory>

#include "services/ads/AdNetwork.h"
#include "services/ads/MobileAdsSdk.h"
#include "services/ads/RemoteSettings.h"
#include "services/ads/StandInAdConfig.h"

namespace ads {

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
    static bool installed();
    // Back to the null implementations, as if nothing had been installed (tests).
    static void Uninstall();

  private:
    static AdSdks& Current();
    std::unique_ptr<MobileAdsSdk> mobile_;
    std::unique_ptr<AdNetwork> network_;
    std::unique_ptr<RemoteSettings> remote_;
    bool installed_ = false;
};

}  // namespace ads
