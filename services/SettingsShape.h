// What the game reads from resources/settings.json, as one table: the start-up check holds the
// file to it, and so does the settings fuzz target.
#pragma once
#include "engine/base/JsonShape.h"

class SettingsShape {
  public:
    static const engine::JsonShape& Of();
};
