#include "engine/ui/FocusScope.h"

#include <nlohmann/json.hpp>

namespace engine {

void FocusScope::Load(const nlohmann::json& d) {
    firstFocus = d.value("firstFocus", firstFocus);
    modal = d.value("modal", modal);
    autoFocus = d.value("autoFocus", autoFocus);
    arrows = d.value("arrows", arrows);
}

JsonShape FocusScope::DataShape() const {
    return JsonShape::Object({
        {"firstFocus", JsonShape::String()},
        {"modal", JsonShape::Bool()},
        {"autoFocus", JsonShape::Bool()},
        {"arrows", JsonShape::Bool()},
    });
}

}  // namespace engine
