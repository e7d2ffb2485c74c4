// The ad SDKs in force in this runtime: the mobile ads SDK, the second ad network and remote
// settings. Null implementations until something is installed; InstallFromSettings picks the one
// the installation settings name ("ads.network": "desktop", "standin" or "none").
#pragma once
#include <memory>
#include <string>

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
    // The desktop's own: no ad ever shows, a rewarded video pays at once.
    static void InstallDesktop();
    // By name: "desktop", "standin" (or "stand-in": the stand-in with the settings' readiness and
    // video length) or "none"; false (and nothing installed) for any other name.
    static bool InstallNamed(const std::string& name);
    // From the installation settings ("ads.network"); the default is the desktop's own. An
    // unknown name is warned about and gives the desktop's own.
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
