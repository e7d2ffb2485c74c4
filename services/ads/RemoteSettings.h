// What the game needs of a remote settings service: an integer by key with a default.
#pragma once
#include <string>

namespace ads {

class RemoteSettings {
  public:
    virtual ~RemoteSettings() = default;
    virtual int GetInt(const std::string& key, int def) const = 0;
};

}  // namespace ads
