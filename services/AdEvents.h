// One placement entry: show an interstitial of this network at this moment.
#pragma once
#include "services/AdType.h"
#include "services/GameState.h"

struct AdEvents {
    AdType adType = AdType::Admob;
    GameState adPlacement = GameState::GoToHome;
};
