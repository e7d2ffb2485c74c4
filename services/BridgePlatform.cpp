#include "services/BridgePlatform.h"

#include "services/NullBridgePlatform.h"

namespace com::tarvel {

BridgePlatform& BridgePlatform::Current() {
    if (!current_) current_ = std::make_unique<NullBridgePlatform>();
    return *current_;
}

BridgePlatform& BridgePlatform::Install(std::unique_ptr<BridgePlatform> side) {
    current_ = side ? std::move(side) : std::make_unique<NullBridgePlatform>();
    return *current_;
}

}  // namespace com::tarvel
