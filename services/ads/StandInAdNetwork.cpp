/*
 * Plays the second ad network with local placeholders, one at a time, and passes the result
 * callback on to them.
 */
#include "services/ads/StandInAdNetwork.h"

#include <string>

#include "services/ads/AdPlaceholder.h"

namespace ads {

void StandInAdNetwork::Initialize(const std::string&) { initialized_ = true; }

bool StandInAdNetwork::IsReady(const std::string&) const { return config_.ready && !(busy_ && *busy_); }

void StandInAdNetwork::Show(const std::string& placement, std::function<void(AdShowResult)> onResult) {
    if (!IsReady(placement)) {
        if (onResult) onResult(AdShowResult::Failed);
        return;
    }
    bool rewarded = placement == kRewardedPlacement;
    AdPlaceholder* p = AdPlaceholder::Open(rewarded ? config_.videoSeconds : 0.0f, std::move(onResult));
    // A null p means the template was missing and onResult has already had Failed.
    if (p) busy_ = p->busy;
}

}  // namespace ads
