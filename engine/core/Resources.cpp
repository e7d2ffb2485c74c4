#include "engine/core/Resources.h"

#include <algorithm>
#include <set>

#include "engine/base/JsonShape.h"
#include "engine/base/Log.h"
#include "engine/base/ReadWholeFile.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
const char* const kExtensions[] = {"", ".json", ".csv", ".txt", ".bytes", ".wav", ".ogg", ".svg", ".png"};

// Resource names are relative paths inside the root: no "..", no absolute paths.
bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    fs::path p(name);
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

Resources::Resources(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> Resources::Locate(const std::string& name) const {
    if (!SafeName(name)) return std::nullopt;
    for (const char* ext : kExtensions) {
        fs::path p = root_ / (name + ext);
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
    auto path = Locate(name);
    if (!path) {
        LogWarning("missing resource: " + name);
        return std::nullopt;
    }
    std::optional<std::string> text = ReadWholeFile(*path);
    if (!text) LogWarning("unreadable resource: " + name);
    return text;
}

const nlohmann::json* Resources::LoadTemplate(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second ? &*it->second : nullptr;
    std::optional<nlohmann::json> parsed;
    if (auto text = LoadText(name)) {
        std::string err;
        parsed = JsonShape::Parse(*text, &err);
        if (!parsed) LogWarning("broken template " + name + ": " + err);
    }
    auto& slot = templates_[name];
    slot = std::move(parsed);
    return slot ? &*slot : nullptr;
}

void Resources::ReleaseTemplates() {
    templates_.clear();
    ++templateGeneration_;
}

void Resources::Adopt(std::map<std::string, nlohmann::json> parsed) {
    for (auto& [name, doc] : parsed) templates_.try_emplace(name, std::move(doc));
}

std::vector<std::pair<std::string, std::optional<fs::path>>> Resources::Files(
    const std::string& folder) const {
    std::vector<std::pair<std::string, std::optional<fs::path>>> out;
    std::string f = folder;
    while (!f.empty() && f.back() == '/') f.pop_back();
    if (!f.empty() && !SafeName(f)) return out;
    std::error_code ec;
    fs::path dir = f.empty() ? root_ : root_ / f;
    if (!fs::is_directory(dir, ec)) {
        LogWarning("missing resource folder: " + folder);
        return out;
    }
    // Each name with the file names that carry it.
    std::map<std::string, std::set<std::string>> names;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) names[e.path().stem().string()].insert(e.path().filename().string());
    for (const auto& [name, files] : names) {
        std::optional<fs::path> found;
        for (const char* ext : kExtensions)
            if (files.count(name + ext)) {
                found = dir / (name + ext);
                break;
            }
        out.emplace_back(name, std::move(found));
    }
    return out;
}

}  // namespace engine
