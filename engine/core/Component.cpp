#include "engine/core/Component.h"

#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "engine/core/Part.h"
#include "engine/core/Tree.h"

namespace engine {

Tree& Component::tree() const { return node_->tree(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (node_) node_->tree().ComponentEnabledChanged(this);
}

void Component::StartRoutine(std::string_view name, Routine routine) {
    tree().StartRoutine(this, name, std::move(routine));
}
void Component::StopRoutine(std::string_view name) { tree().StopRoutine(this, name); }
void Component::StopAllRoutines() { tree().StopAllRoutines(this); }
bool Component::IsRoutineRunning(std::string_view name) const { return tree().IsRoutineRunning(this, name); }

void Component::Invoke(std::string_view name, float delaySeconds, std::function<void()> fn) {
    tree().Invoke(this, name, delaySeconds, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) { tree().CancelInvoke(this, name); }
void Component::CancelAllInvokes() { tree().CancelAllInvokes(this); }
bool Component::IsInvoking(std::string_view name) const { return tree().IsInvoking(this, name); }

void Component::AddPart(PartBase* part) {
    part->next_ = parts_;
    parts_ = part;
}

std::vector<std::string> Component::PartKeys() const {
    std::vector<std::string> keys;
    for (PartBase* p = parts_; p; p = p->next_) keys.push_back(p->key());
    return keys;
}

void Component::ReadPartPaths(const nlohmann::json& data) {
    for (PartBase* p = parts_; p; p = p->next_) p->ReadPath(data);
}

void Component::ResolveParts() {
    for (PartBase* p = parts_; p; p = p->next_) p->Resolve(*node_);
}

void Component::AddNeed(NeedBase* need) {
    need->next_ = needs_;
    needs_ = need;
}

void Component::ResolveNeeds() {
    for (NeedBase* n = needs_; n; n = n->next_) n->Resolve(tree());
}

}  // namespace engine
