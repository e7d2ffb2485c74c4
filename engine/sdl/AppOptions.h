// What a run of the program was asked for: the backend's own settings and the built-in player's.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Platform.h"

namespace engine::sdl {

struct AppOptions {
    bool headless = false;          // no window, no audio device, fixed 1/60 s frames as fast as possible
    int frames = 0;                 // stop after this many frames (0 = run until closed)
    std::string dataDir;            // empty = the per-user folder SDL gives
    std::string resources;          // the resources folder, empty = the program finds its own
    std::string lang;               // language override, empty = the system's
    std::string screenshot;         // PNG of the last frame, empty = none
    std::optional<LocalDate> date;  // the local date the game sees, instead of today's
    int windowW = 0, windowH = 0;   // window size in pixels, 0 = fitted to the screen
    bool fixedStep = false;         // a window on the fixed 1/60 s step, as fast as possible (tests)
    bool autoplay = false;          // the built-in player plays, through the mouse input
    int games = 1;                  // games the built-in player finishes before the program ends
    uint32_t seed = 1;              // the built-in player's seed: the same seed plays the same games
    std::string ads;                // the ad network: "desktop", "stand-in" or "none"; empty = the settings'
    bool verbose = false;           // informative lines (ad network, language, reminder) on stderr
};

}  // namespace engine::sdl
