// One placement entry: show an interstitial of this network at this moment.
#pragma once
#include "services/GameState.h"
#include "services/ads/AdType.h"

struct AdEvents {
    AdType adType = AdType::Admob;
    GameState adPlacement = GameState::GoToHome;
};
