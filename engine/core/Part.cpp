#include "engine/core/Part.h"

#include <nlohmann/json.hpp>

namespace engine {

PartBase::PartBase(Component* owner, std::string key, std::string path, Setter set)
    : key_(std::move(key)), path_(std::move(path)), hasPath_(true), set_(set) {
    owner->AddPart(this);
}

PartBase::PartBase(Component* owner, std::string key, NoPath, Setter set)
    : key_(std::move(key)), hasPath_(false), set_(set) {
    owner->AddPart(this);
}

void PartBase::ReadPath(const nlohmann::json& data) {
    if (!data.contains(key_)) return;
    path_ = data.at(key_).get<std::string>();
    hasPath_ = true;
}

void PartBase::Resolve(Node& owner) { set_(*this, hasPath_ ? owner.Find(path_) : nullptr); }

}  // namespace engine
