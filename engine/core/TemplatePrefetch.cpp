#include "engine/core/TemplatePrefetch.h"

#include <deque>
#include <fstream>
#include <set>

#include "engine/core/Resources.h"

namespace engine {
namespace {

// The templates a document names ("template": "panels/menu") anywhere in its tree, the key the
// tree's build follows.
void CollectNames(const nlohmann::json& j, std::deque<std::string>& out) {
    if (j.is_object()) {
        if (auto it = j.find("template"); it != j.end() && it->is_string())
            out.push_back(it->get<std::string>());
        for (const auto& item : j) CollectNames(item, out);
    } else if (j.is_array()) {
        for (const auto& item : j) CollectNames(item, out);
    }
}

}  // namespace

TemplatePrefetch::TemplatePrefetch(std::filesystem::path root, std::string scene)
    : thread_([this, root = std::move(root), scene = std::move(scene)]() mutable {
          Run(std::move(root), std::move(scene));
      }) {}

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
        std::ifstream in(*path, std::ios::binary);
        if (!in) continue;
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) continue;
        CollectNames(doc, pending);
        parsed_.emplace(std::move(name), std::move(doc));
    }
}

std::map<std::string, nlohmann::json> TemplatePrefetch::Take() {
    if (thread_.joinable()) thread_.join();
    return std::move(parsed_);
}

}  // namespace engine
