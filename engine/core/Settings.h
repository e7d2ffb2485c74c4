// Installation settings from resources/settings.json (read once per runtime). Dotted keys reach
// into objects: Get().GetBool("ads.standinReady", true).
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Settings {
  public:
    // The settings of this installation, loaded through the current runtime's resources on first use.
    static const Settings& Get();
    // Replaces the current runtime's settings (tests, or a --settings override).
    static void Override(nlohmann::json data);
    // Reads them again from the resources.
    static void Reload();
    // Replaces this object's data (a non-object gives no settings).
    void Replace(nlohmann::json data);

    std::string GetString(const std::string& key, const std::string& def) const;
    int GetInt(const std::string& key, int def) const;
    float GetFloat(const std::string& key, float def) const;
    bool GetBool(const std::string& key, bool def) const;
    const nlohmann::json* Find(const std::string& key) const;

  private:
    nlohmann::json data_ = nlohmann::json::object();
};

}  // namespace engine
