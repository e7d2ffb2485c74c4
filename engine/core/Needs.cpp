#include "engine/core/Needs.h"

#include "engine/core/Tree.h"

namespace engine {

NeedBase::NeedBase(Component* owner, ProvisionKey key) : key_(key) { owner->AddNeed(this); }

void NeedBase::Resolve(const Tree& tree) {
    const Tree::Provision p = tree.Provided(key_);
    Set(p.value, &tree, p.owner);
}

}  // namespace engine
