// Marks the "sfx" parent node; when its runtime goes away, the sound table forgets the node
// and the clips that belonged to that runtime's audio.
#pragma once
#include "engine/Component.h"

class SfxRoot : public engine::Component {
  public:
    ~SfxRoot() override;
    bool WantsFrame() const override { return false; }
};
