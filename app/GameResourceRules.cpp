#include "app/GameResourceRules.h"

#include "board/Res.h"
#include "services/AudioSystem.h"
#include "services/Localization.h"
#include "services/SettingsShape.h"

std::vector<engine::ResourceCheck::Rule> GameResourceRules::All() {
    using Rule = engine::ResourceCheck::Rule;
    using Kind = Rule::Kind;
    std::vector<Rule> rules;
    for (const char* folder : {"scenes/", "panels/", "prefabs/"}) rules.push_back({Kind::Templates, folder, engine::JsonShape::Any(), {}, {}});
    rules.push_back({Kind::Json, "settings", SettingsShape::Of(), {}, {}});
    rules.push_back({Kind::Text, Localization::kTablePath, engine::JsonShape::Any(), Localization::CheckTable, {}});
    rules.push_back({Kind::Files, "music/", engine::JsonShape::Any(), AudioSystem::CheckClip, Res::SoundNames()});
    return rules;
}
