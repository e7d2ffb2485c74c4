// Marks a panel or popup whose buttons the keys and the pad can reach. The focus manager takes the
// topmost shown scope, and the scopes drawn above it that are not modal (a bar over a screen).
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

class FocusScope : public Component {
  public:
    std::string firstFocus;  // path of the button focused first, relative to the scope's node
    bool modal = true;       // the scopes drawn below it are out of reach
    bool autoFocus = true;   // a focus is given when the scope comes up (not on the board's screen)
    bool arrows = true;      // the arrow keys move the focus (on the board's screen they move the cursor)
    int showings = 0;        // times shown: a scope shown again gives its first focus again

    bool WantsFrame() const override { return false; }
    void Load(const nlohmann::json& data) override;
    JsonShape DataShape() const override;
    void OnShow() override { ++showings; }
};

}  // namespace engine
