// Resources by the game's path names ("prefabs/dot", "binaryData/localization", "music/")
// under one root folder, without file extensions. A missing resource logs one line and gives
// an empty result.
#pragma once
#include <cstdint>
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
    // Forgets every parsed document; each is parsed again when next asked for. For the start's
    // documents once the scene is built from them: most are never built from again. Documents
    // handed out before are gone.
    void ReleaseTemplates();
    // Changes at each release, so that whoever keeps documents' addresses knows they went.
    uint64_t templateGeneration() const { return templateGeneration_; }
    // Documents parsed and kept (the broken and missing names too).
    size_t templateCount() const { return templates_.size(); }
    // Resource names (without extension) directly in a folder such as "music/", sorted, each
    // with the file Locate would find for it (none when only files of other kinds have the
    // name). One walk of the folder, where Locate would look for each name's files in turn.
    std::vector<std::pair<std::string, std::optional<std::filesystem::path>>> Files(
        const std::string& folder) const;

  private:
    std::filesystem::path root_;
    std::map<std::string, std::optional<nlohmann::json>> templates_;
    uint64_t templateGeneration_ = 0;
};

}  // namespace engine
