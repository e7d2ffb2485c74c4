// Resources by the game's path names ("prefabs/dot", "binaryData/localization", "music/")
// under one root folder, without file extensions. A missing resource logs one line and gives
// an empty result.
#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Resources {
  public:
    explicit Resources(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    // Full path of a resource by name (tries the name, then the known extensions), if it exists.
    std::optional<std::filesystem::path> Locate(const std::string& name) const;
    // Text asset, or nullopt (logged) when missing.
    std::optional<std::string> LoadText(const std::string& name) const;
    // Node template or scene (JSON), cached; nullptr (logged) when missing or broken.
    const nlohmann::json* LoadTemplate(const std::string& name);
    // Documents parsed elsewhere (TemplatePrefetch), served by LoadTemplate as if it had parsed
    // them; a name already loaded keeps its document.
    void Adopt(std::map<std::string, nlohmann::json> parsed);
    // Resource names (without extension) directly in a folder such as "music/", sorted, each
    // with the file Locate would find for it (none when only files of other kinds have the
    // name). One walk of the folder, where Locate would look for each name's files in turn.
    std::vector<std::pair<std::string, std::optional<std::filesystem::path>>> Files(
        const std::string& folder) const;

  private:
    std::filesystem::path root_;
    std::map<std::string, std::optional<nlohmann::json>> templates_;
};

}  // namespace engine
