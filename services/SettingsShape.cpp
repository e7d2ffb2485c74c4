#include "services/SettingsShape.h"

namespace {
engine::JsonShape WebAddress() {
    return engine::JsonShape::Checked(
        "\"\" or an address starting with https:// or http://",
        [](const nlohmann::json& v, const std::string& path) -> std::optional<engine::JsonShape::Problem> {
            if (v.is_string()) {
                const auto& s = v.get_ref<const std::string&>();
                if (s.empty() || s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0) return std::nullopt;
            }
            return engine::JsonShape::Problem{path, "\"\" or an address starting with https:// or http://"};
        });
}
}  // namespace

const engine::JsonShape& SettingsShape::Of() {
    using S = engine::JsonShape;
    // The salt is part of every stored value's digest: a file without it would not fall back to
    // a default quietly, it would make the saved progress unreadable if that default changed.
    static const S shape = S::Object({
        {"storageSalt", S::String({}, true), true},
        {"storePage", S::String()},
        // The buttons' pages: a web address, or "" for a button that is left out.
        {"links", S::Object({
                      {"rate", WebAddress()},
                      {"like", WebAddress()},
                      {"follow", WebAddress()},
                      {"moreGames", WebAddress()},
                  })},
        {"ads", S::Object({
                    {"network", S::String({"desktop", "standin", "stand-in", "none"})},
                    {"standinReady", S::Bool()},
                    {"standinVideoSeconds", S::Number(0, 600)},
                    {"appId", S::String()},
                    {"bannerUnitId", S::String()},
                    {"interstitialUnitId", S::String()},
                    {"rewardedUnitId", S::String()},
                    {"useAdmobRewards", S::Bool()},
                    {"networkGameId", S::String()},
                    {"leaderboardId", S::String()},
                })},
    });
    return shape;
}
