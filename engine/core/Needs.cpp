#include "engine/core/Needs.h"

#include "engine/core/Tree.h"

namespace engine {

NeedBase::NeedBase(Component* owner, std::type_index type, Setter set) : type_(type), set_(set) {
    owner->AddNeed(this);
}

void NeedBase::Resolve(const Tree& tree) { set_(*this, tree.Provided(type_)); }

}  // namespace engine
