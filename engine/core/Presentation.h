// How the player asked the game to be drawn: larger texts, less motion. The renderer reads the
// text scale; animations that only decorate read reducedMotion and show a fade or an instant
// change instead, keeping their timing (what waits on an animation waits just as long).
#pragma once

namespace engine {

struct Presentation {
    static constexpr float kBiggerText = 1.25f;
    float textScale = 1;  // every label's size (and its smallest size) is multiplied by it
    bool reducedMotion = false;
};

}  // namespace engine
