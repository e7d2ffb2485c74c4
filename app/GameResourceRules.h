// What the game's resources must hold, document kind by document kind, for the start-up check.
#pragma once
#include <vector>

#include "engine/core/ResourceCheck.h"

class GameResourceRules {
  public:
    static std::vector<engine::ResourceCheck::Rule> All();
};
