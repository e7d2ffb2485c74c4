// A scene and every template it names, read and parsed on a thread of its own while the program
// opens its store and window, so building the scene parses nothing. Parsing the game's scene
// and panels is a few milliseconds of the start that need nothing else to be ready. Given the
// rules of a resource check, it runs that check instead (which parses every template anyway).
#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ResourceCheck.h"

namespace engine {

class TemplatePrefetch {
  public:
    // Starts reading the scene (a resource name such as "scenes/main") under root.
    TemplatePrefetch(std::filesystem::path root, std::string scene);
    // Checks every resource by the rules (engine/core/ResourceCheck.h) and keeps the templates.
    TemplatePrefetch(std::filesystem::path root, std::vector<ResourceCheck::Rule> rules);
    ~TemplatePrefetch();
    TemplatePrefetch(const TemplatePrefetch&) = delete;
    TemplatePrefetch& operator=(const TemplatePrefetch&) = delete;

    // The documents that were read and parsed, by resource name; waits for the thread. Names
    // that are missing or not valid JSON are left out, for the normal load to report.
    std::map<std::string, nlohmann::json> Take();
    // After Take: what the resource check found wrong (empty when it passed or did not run).
    const std::string& checkError() const { return checkError_; }

  private:
    void Run(std::filesystem::path root, std::string scene);

    std::map<std::string, nlohmann::json> parsed_;
    std::string checkError_;
    std::thread thread_;
};

}  // namespace engine
