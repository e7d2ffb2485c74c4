#include "app/DesktopEdition.h"

#include "screens/AutoPlayer.h"
#include "services/DesktopBridgePlatform.h"
#include "services/ads/AdSdks.h"

void DesktopEdition::Prepare(engine::Runtime& rt, const engine::sdl::AppOptions& options,
                             const std::string& locale) {
    com::tarvel::DesktopBridgePlatform::SetDesktopLocale(locale);
    // --ads over the settings file's "ads.network".
    if (!options.ads.empty()) ads::AdSdks::InstallNamed(options.ads);
    // The whole run replays from the seed: the board's draws and the clocks the game reads.
    if (options.autoplay) AutoPlayer::MakeReplayable(rt, options.seed);
}
