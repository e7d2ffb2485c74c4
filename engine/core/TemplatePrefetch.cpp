#include "engine/core/TemplatePrefetch.h"

#include <deque>
#include <set>

#include "engine/base/JsonShape.h"
#include "engine/base/ReadWholeFile.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateShape.h"

namespace engine {

#ifdef __EMSCRIPTEN__
// A page has no second thread: the work is done before the constructor returns.
TemplatePrefetch::TemplatePrefetch(std::filesystem::path root, std::string scene) {
    Run(std::move(root), std::move(scene));
}

TemplatePrefetch::TemplatePrefetch(std::filesystem::path root, std::vector<ResourceCheck::Rule> rules) {
    ResourceCheck::Result result = ResourceCheck::Run(root, rules);
    checkError_ = std::move(result.error);
    parsed_ = std::move(result.templates);
}
#else
TemplatePrefetch::TemplatePrefetch(std::filesystem::path root, std::string scene)
    : thread_([this, root = std::move(root), scene = std::move(scene)]() mutable {
          Run(std::move(root), std::move(scene));
      }) {}

TemplatePrefetch::TemplatePrefetch(std::filesystem::path root, std::vector<ResourceCheck::Rule> rules)
    : thread_([this, root = std::move(root), rules = std::move(rules)] {
          ResourceCheck::Result result = ResourceCheck::Run(root, rules);
          checkError_ = std::move(result.error);
          parsed_ = std::move(result.templates);
      }) {}
#endif

TemplatePrefetch::~TemplatePrefetch() {
    if (thread_.joinable()) thread_.join();
}

void TemplatePrefetch::Run(std::filesystem::path root, std::string scene) {
    Resources files(std::move(root));
    std::deque<std::string> pending{std::move(scene)};
    std::set<std::string> seen;
    while (!pending.empty()) {
        std::string name = std::move(pending.front());
        pending.pop_front();
        if (!seen.insert(name).second) continue;
        // Nothing is logged from here: a missing or broken document is the build's to report.
        auto path = files.Locate(name);
        if (!path) continue;
        const std::optional<std::string> text = ReadWholeFile(*path);
        if (!text) continue;
        std::optional<nlohmann::json> doc = JsonShape::Parse(*text, nullptr);
        if (!doc) continue;
        for (std::string& named : TemplateShape::NamedTemplates(*doc)) pending.push_back(std::move(named));
        parsed_.emplace(std::move(name), std::move(*doc));
    }
}

std::map<std::string, nlohmann::json> TemplatePrefetch::Take() {
    if (thread_.joinable()) thread_.join();
    return std::move(parsed_);
}

}  // namespace engine
