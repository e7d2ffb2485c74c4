// One check of every resource before the game writes anything: each document is held to the
// table of what the code reads from it, so a broken file stops the start with one message naming
// the file, the place in it and what was expected, instead of failing later over a saved game.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/JsonShape.h"

namespace engine {

class ResourceCheck {
  public:
    // What is wrong with a file's bytes (empty when nothing is).
    using TextRule = std::function<std::string(const std::string& text)>;

    struct Rule {
        enum class Kind {
            Templates,  // every .json directly in the folder `name` is a node template
            Json,       // the document `name` (without extension) has `shape`
            Text,       // the file `name` passes `text`
            Files,      // every file directly in the folder `name` passes `text`
        };
        Kind kind = Kind::Json;
        std::string name;
        JsonShape shape = JsonShape::Any();
        TextRule text;
        // Files a Files folder must hold (names without extension).
        std::vector<std::string> requiredFiles;
    };

    struct Result {
        // "FILE: /json/path: expected WHAT", or another line naming the file; empty when all pass.
        std::string error;
        // The templates as parsed, by name ("panels/menu"), for the resources to adopt.
        std::map<std::string, nlohmann::json> templates;
    };

    // Checks the resources under root by the rules, stopping at the first problem.
    static Result Run(const std::filesystem::path& root, const std::vector<Rule>& rules);
};

}  // namespace engine
