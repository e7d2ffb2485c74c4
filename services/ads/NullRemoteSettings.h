// Remote settings with no values: every key reads as its default.
#pragma once
#include "services/ads/RemoteSettings.h"

namespace ads {

class NullRemoteSettings : public RemoteSettings {
  public:
    int GetInt(const std::string&, int def) const override { return def; }
};

}  // namespace ads
