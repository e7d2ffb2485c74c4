// The shape of a node template (a scene, a panel, a prefab): what the tree's build reads from it.
// A component entry is held to the shape its registered type gives (Tree::ComponentShape).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/base/JsonShape.h"

namespace engine {

class TemplateShape {
  public:
    // One node: name, activation, rectangle, components, children, or a nested "template".
    static const JsonShape& Node();
    // The first place where a template differs from its shape, with the types its components name.
    static std::optional<JsonShape::Problem> Check(const nlohmann::json& doc);
    // The templates a document names ("template": "panels/menu") anywhere in its nodes, in order.
    static std::vector<std::string> NamedTemplates(const nlohmann::json& doc);
};

}  // namespace engine
