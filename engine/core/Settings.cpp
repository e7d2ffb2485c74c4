#include "engine/core/Settings.h"

#include <memory>

#include "engine/base/JsonShape.h"
#include "engine/base/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
// Read from the current runtime's resources.
std::unique_ptr<Settings> LoadSettings() {
    nlohmann::json data = nlohmann::json::object();
    if (Runtime::HasCurrent()) {
        if (auto text = rt().resources().LoadText("settings")) {
            std::string err;
            if (auto doc = JsonShape::Parse(*text, &err))
                data = std::move(*doc);
            else
                LogWarning("settings.json is not valid JSON, using defaults: " + err);
        }
    }
    auto s = std::make_unique<Settings>();
    s->Replace(std::move(data));
    return s;
}
}  // namespace

const Settings& Settings::Get() { return CurrentSlots().GetOr<Settings>(LoadSettings); }

void Settings::Override(nlohmann::json data) { CurrentSlots().Get<Settings>().Replace(std::move(data)); }

void Settings::Reload() { CurrentSlots().Set(LoadSettings()); }

void Settings::Replace(nlohmann::json data) {
    data_ = data.is_object() ? std::move(data) : nlohmann::json::object();
}

const nlohmann::json* Settings::Find(const std::string& key) const {
    const nlohmann::json* cur = &data_;
    size_t start = 0;
    while (true) {
        size_t dot = key.find('.', start);
        std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!cur->is_object() || !cur->contains(part)) return nullptr;
        cur = &cur->at(part);
        if (dot == std::string::npos) return cur;
        start = dot + 1;
    }
}

std::string Settings::GetString(const std::string& key, const std::string& def) const {
    auto* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : def;
}
int Settings::GetInt(const std::string& key, int def) const {
    auto* v = Find(key);
    return v && v->is_number_integer() ? v->get<int>() : def;
}
float Settings::GetFloat(const std::string& key, float def) const {
    auto* v = Find(key);
    return v && v->is_number() ? v->get<float>() : def;
}
bool Settings::GetBool(const std::string& key, bool def) const {
    auto* v = Find(key);
    return v && v->is_boolean() ? v->get<bool>() : def;
}

}  // namespace engine
