// Settings of the local stand-in ad network.
#pragma once

namespace ads {

struct StandInAdConfig {
    bool ready = true;          // whether videos and interstitials are available
    float videoSeconds = 3.0f;  // countdown of the placeholder video
};

}  // namespace ads
