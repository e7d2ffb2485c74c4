// The shipped platform side: every command answers the empty text, callbacks carry nothing.
#pragma once
#include "services/BridgePlatform.h"

namespace com::tarvel {

class NullBridgePlatform : public BridgePlatform {
  public:
    std::string InvokeAds(int32_t, const std::string&) override { return {}; }
    std::string InvokeNative(int32_t, const std::string&) override { return {}; }
};

}  // namespace com::tarvel
