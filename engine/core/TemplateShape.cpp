#include "engine/core/TemplateShape.h"

#include "engine/core/Tree.h"

namespace engine {
namespace {

// A component entry: a registered "type" and that type's own data.
std::optional<JsonShape::Problem> CheckComponent(const nlohmann::json& v, const std::string& path) {
    static const JsonShape entry = JsonShape::Object({
        {"type", JsonShape::String({}, true), true},
        {"enabled", JsonShape::Bool()},
    });
    if (auto p = entry.Check(v, path)) return p;
    const std::string& type = v.at("type").get_ref<const std::string&>();
    const JsonShape* own = Tree::ComponentShape(type);
    if (!own) return JsonShape::Problem{JsonShape::Below(path, "type"), "a known component type, not \"" + type + "\""};
    return own->Check(v, path);
}

}  // namespace

const JsonShape& TemplateShape::Node() {
    using S = JsonShape;
    static const S vec2 = S::Numbers(2, 2);
    static const S node = S::Object({
        {"template", S::String({}, true)},
        {"name", S::String()},
        {"active", S::Bool()},
        {"labelsOnTop", S::Bool()},
        {"rect", S::Object({
                     {"anchorMin", vec2},
                     {"anchorMax", vec2},
                     {"anchor", vec2},
                     {"stretch", S::Bool()},
                     {"pivot", vec2},
                     {"pos", vec2},
                     {"size", vec2},
                     {"scale", S::Numbers(2, 3)},
                     {"rot", S::Number()},
                     {"alpha", S::Number(0, 1)},
                     {"clip", S::Bool()},
                     {"clipMargin", vec2},
                 })},
        {"components", S::ArrayOf(S::Checked("a component", CheckComponent))},
        // Children are nodes: the table refers to itself, so the check goes through a rule.
        {"children", S::ArrayOf(S::Checked("a node", [](const nlohmann::json& v, const std::string& path) {
             return Node().Check(v, path);
         }))},
    });
    return node;
}

std::optional<JsonShape::Problem> TemplateShape::Check(const nlohmann::json& doc) { return Node().Check(doc); }

std::vector<std::string> TemplateShape::NamedTemplates(const nlohmann::json& doc) {
    std::vector<std::string> out;
    // Depth first without recursion: what reaches here may not have been checked yet.
    std::vector<const nlohmann::json*> todo{&doc};
    while (!todo.empty()) {
        const nlohmann::json* j = todo.back();
        todo.pop_back();
        if (j->is_object()) {
            if (auto it = j->find("template"); it != j->end() && it->is_string())
                out.push_back(it->get<std::string>());
            for (auto it = j->rbegin(); it != j->rend(); ++it) todo.push_back(&*it);
        } else if (j->is_array()) {
            for (auto it = j->rbegin(); it != j->rend(); ++it) todo.push_back(&*it);
        }
    }
    return out;
}

}  // namespace engine
