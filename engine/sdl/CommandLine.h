// The game's command line: flags, their parsing and the usage text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "engine/sdl/AppInfo.h"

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
    bool autoplay = false;          // the built-in player plays, through the mouse input
    int games = 1;                  // games the built-in player finishes before the program ends
    uint32_t seed = 1;              // the built-in player's seed: the same seed plays the same games
};

struct ParsedCommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    AppOptions options;
    std::string error;  // for Action::Error
};

class CommandLine {
  public:
    // Reads argv[1..]; flags take their value as the next argument or after '='.
    static ParsedCommandLine Parse(const std::vector<std::string>& args);
    static ParsedCommandLine Parse(int argc, char** argv);
    // A calendar date written YYYY-MM-DD (years 1970 to 9999), or nullopt.
    static std::optional<LocalDate> ParseDate(const std::string& text);
    // The usage text of the program called name.
    static std::string Usage(const std::string& name);
    // "name version".
    static std::string VersionText(const AppInfo& app);
    // Parses and acts on help, version and errors (printing to stdout/stderr); returns the
    // process exit status for those, or nullopt when the game should run.
    static std::optional<int> HandleNonRun(const ParsedCommandLine& parsed, const AppInfo& app);
};

}  // namespace engine::sdl
