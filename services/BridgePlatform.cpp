/*
 * Holds the one platform side of a runtime, creating the null side on first use.
 */
#include "services/BridgePlatform.h"

#include "services/NullBridgePlatform.h"

namespace com::tarvel {

BridgePlatform& BridgePlatform::Current() {
    std::unique_ptr<BridgePlatform>& side = current_;
    if (!side) side = std::make_unique<NullBridgePlatform>();
    return *side;
}

BridgePlatform& BridgePlatform::Install(std::unique_ptr<BridgePlatform> side) {
    std::unique_ptr<BridgePlatform>& current = current_;
    // The assignment destroys the previous side, so references obtained earlier from Current or
    // Install dangle.
    current = side ? std::move(side) : std::make_unique<NullBridgePlatform>();
    return *current;
}

}  // namespace com::tarvel
