// The game's command line: flags, their parsing and the usage text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdl/AppInfo.h"
#include "engine/sdl/AppOptions.h"

namespace engine::sdl {

struct ParsedCommandLine {
    enum class Action { Run, Help, Version, Scores, Error };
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
