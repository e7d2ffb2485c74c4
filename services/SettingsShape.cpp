#include "services/SettingsShape.h"

const engine::JsonShape& SettingsShape::Of() {
    using S = engine::JsonShape;
    // The salt is part of every stored value's digest: a file without it would not fall back to
    // a default quietly, it would make the saved progress unreadable if that default changed.
    static const S shape = S::Object({
        {"storageSalt", S::String({}, true), true},
        {"storePage", S::String()},
        {"ads", S::Object({
                    {"network", S::String({"standin", "none"})},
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
