// Base of everything attached to a node. Lifecycle handlers are called by the tree:
// OnCreate (once) -> OnShow -> OnBeforeFirstFrame (once, before the first frame) -> OnFrame ...
// -> OnHide -> OnDestroy. OnApplicationPause(true/false) when the app goes away and back.
#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/JsonShape.h"
#include "engine/core/Routine.h"

namespace engine {

class Node;
class NeedBase;
class PartBase;
class Tree;

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& node() const { return *node_; }
    Tree& tree() const;

    // Reads the component's settings from a template or scene ("components" entry). Called before
    // OnCreate; unknown keys are ignored.
    virtual void Load(const nlohmann::json& /*data*/) {}
    // What Load reads, as a table: the tree checks a component's data against it (and its parts'
    // keys, which are texts) before Load, and so does the start-up check of every template.
    virtual JsonShape DataShape() const { return JsonShape::Object({}); }
    // The keys of the component's scene parts (engine/core/Part.h).
    std::vector<std::string> PartKeys() const;

    // Lifecycle, all optional.
    virtual void OnCreate() {}
    virtual void OnShow() {}
    virtual void OnBeforeFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnHide() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Whether this component takes pointer input (buttons, pictures marked as targets).
    virtual bool IsPointerTarget() const { return false; }

    // Components that never need OnFrame can say so to stay off the frame list.
    virtual bool WantsFrame() const { return true; }

    // Enabled flag of the component itself; shown = enabled and node active in hierarchy.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsShown() const { return shown_; }

    // Waiting routines owned by this component, by name. Starting a running name stops the earlier
    // one. They stop when the component is hidden or destroyed.
    void StartRoutine(std::string_view name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Delayed calls by name on scaled time. Hiding does not cancel them; destroying does.
    void Invoke(std::string_view name, float delaySeconds, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelAllInvokes();
    bool IsInvoking(std::string_view name) const;

  private:
    friend class NeedBase;
    friend class Node;
    friend class PartBase;
    friend class Tree;
    // Scene parts (engine/core/Part.h) enter the list as they are constructed; the tree reads
    // their paths after Load and looks them up before OnCreate.
    void AddPart(PartBase* part);
    void ReadPartPaths(const nlohmann::json& data);
    void ResolveParts();
    // Needs (engine/core/Needs.h) likewise; the tree hands them in before OnCreate.
    void AddNeed(NeedBase* need);
    void ResolveNeeds();

    Node* node_ = nullptr;
    PartBase* parts_ = nullptr;
    NeedBase* needs_ = nullptr;
    bool enabled_ = true;
    bool shown_ = false;
    bool started_ = false;
    bool created_ = false;
    bool destroyed_ = false;
    bool startQueued_ = false;  // in the tree's start list, at most once
    int frameSlot_ = -1;        // index in the tree's frame list, -1 when not in it
};

}  // namespace engine
