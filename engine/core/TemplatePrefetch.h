// A scene and every template it names, read and parsed on a thread of its own while the program
// opens its store and window, so building the scene parses nothing. Parsing the game's scene
// and panels is a few milliseconds of the start that need nothing else to be ready.
#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace engine {

class TemplatePrefetch {
  public:
    // Starts reading the scene (a resource name such as "scenes/main") under root.
    TemplatePrefetch(std::filesystem::path root, std::string scene);
    ~TemplatePrefetch();
    TemplatePrefetch(const TemplatePrefetch&) = delete;
    TemplatePrefetch& operator=(const TemplatePrefetch&) = delete;

    // The documents that were read and parsed, by resource name; waits for the thread. Names
    // that are missing or not valid JSON are left out, for the normal load to report.
    std::map<std::string, nlohmann::json> Take();

  private:
    void Run(std::filesystem::path root, std::string scene);

    std::map<std::string, nlohmann::json> parsed_;
    std::thread thread_;
};

}  // namespace engine
