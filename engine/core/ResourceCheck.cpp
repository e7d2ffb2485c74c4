#include "engine/core/ResourceCheck.h"

#include <algorithm>
#include <set>

#include "engine/base/ReadWholeFile.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateShape.h"
#include "engine/core/Tree.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The file's document, or the line saying why there is none.
std::optional<nlohmann::json> ReadJson(const fs::path& path, std::string& error) {
    auto text = ReadWholeFile(path);
    if (!text) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    std::string why;
    auto doc = JsonShape::Parse(*text, &why);
    if (!doc) error = path.string() + ": not valid JSON: " + why;
    return doc;
}

std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && (extension.empty() || e.path().extension() == extension))
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Folder(const std::string& name) {
    std::string f = name;
    while (!f.empty() && f.back() == '/') f.pop_back();
    return f;
}

}  // namespace

ResourceCheck::Result ResourceCheck::Run(const fs::path& root, const std::vector<Rule>& rules) {
    RegisterBuiltinComponents();
    Result result;
    std::string& error = result.error;
    const Resources files(root);
    // Templates named from inside others, checked once every folder has been read.
    std::vector<std::pair<std::string, std::string>> named;  // (named template, file naming it)
    for (const Rule& rule : rules) {
        switch (rule.kind) {
            case Rule::Kind::Templates: {
                const std::string folder = Folder(rule.name);
                const fs::path dir = root / folder;
                std::error_code ec;
                if (!fs::is_directory(dir, ec)) {
                    error = dir.string() + ": the folder is missing";
                    return result;
                }
                for (const fs::path& path : FilesIn(dir, ".json")) {
                    auto doc = ReadJson(path, error);
                    if (!doc) return result;
                    if (auto problem = TemplateShape::Check(*doc)) {
                        error = path.string() + ": " + problem->Text();
                        return result;
                    }
                    for (std::string& n : TemplateShape::NamedTemplates(*doc))
                        named.emplace_back(std::move(n), path.string());
                    result.templates.emplace(folder + "/" + path.stem().string(), std::move(*doc));
                }
                break;
            }
            case Rule::Kind::Json: {
                auto path = files.Locate(rule.name);
                if (!path) {
                    error = (root / (rule.name + ".json")).string() + ": the file is missing";
                    return result;
                }
                auto doc = ReadJson(*path, error);
                if (!doc) return result;
                if (auto problem = rule.shape.Check(*doc)) {
                    error = path->string() + ": " + problem->Text();
                    return result;
                }
                break;
            }
            case Rule::Kind::Text: {
                auto path = files.Locate(rule.name);
                if (!path) {
                    error = (root / rule.name).string() + ": the file is missing";
                    return result;
                }
                auto text = ReadWholeFile(*path);
                const std::string why = text ? rule.text(*text) : "cannot be read";
                if (!why.empty()) {
                    error = path->string() + ": " + why;
                    return result;
                }
                break;
            }
            case Rule::Kind::Files: {
                const fs::path dir = root / Folder(rule.name);
                std::set<std::string> present;
                for (const fs::path& path : FilesIn(dir, "")) {
                    present.insert(path.stem().string());
                    auto text = ReadWholeFile(path);
                    const std::string why = text ? rule.text(*text) : "cannot be read";
                    if (!why.empty()) {
                        error = path.string() + ": " + why;
                        return result;
                    }
                }
                for (const std::string& want : rule.requiredFiles)
                    if (!present.count(want)) {
                        error = (dir / want).string() + ".*: the file is missing";
                        return result;
                    }
                break;
            }
        }
    }
    for (const auto& [name, from] : named)
        if (!result.templates.count(name) && !files.Locate(name)) {
            error = from + ": names the template \"" + name + "\", which does not exist";
            return result;
        }
    return result;
}

}  // namespace engine
