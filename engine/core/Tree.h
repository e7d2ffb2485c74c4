// The scene tree: owns every node, runs the lifecycle handlers, the frame, waiting routines,
// delayed calls and button clicks. One frame:
//   BeginFrame(dt): clock, OnBeforeFirstFrame of newly shown components, pointer and buttons, OnFrame of
//   every shown component (on a snapshot taken when the frame began), tweens, delayed calls,
//   routines waiting seconds or the next frame.
//   ... the backend draws ...
//   EndFrame(): routines waiting for the end of the frame, then destroyed nodes are freed.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/JsonShape.h"
#include "engine/core/Node.h"
#include "engine/core/Presentation.h"

namespace engine {

class Runtime;
class Button;

// A scene load by name: the template is read when the load starts; the switch happens at the end
// of the first frame in which activation is allowed.
struct SceneLoad {
    std::string name;
    bool allowSceneActivation = true;
    bool isDone = false;  // the new scene has replaced the old one
    bool failed = false;  // no such scene: the old one stays
};

using ComponentFactory = std::function<std::unique_ptr<Component>()>;

// The key of a type in the tree's provisions: the address of a variable of its own, so that the
// type need not be complete where it is named. Not const: a compiler may fold equal constants into
// one address, and then two types would share a key.
using ProvisionKey = const void*;
template <typename T>
ProvisionKey KeyOf() {
    static char key;
    return &key;
}

class Tree {
  public:
    explicit Tree(Runtime& rt);
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    Runtime& runtime() const { return rt_; }
    // Larger texts and reduced motion, as the player chose them.
    Presentation& presentation() { return presentation_; }
    const Presentation& presentation() const { return presentation_; }
    // The root node spans the whole canvas; its children are the scene.
    Node& root() { return *root_; }

    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Builds nodes from a template resource ("prefabs/dot") under parent (nullptr = root).
    // Missing or broken templates log one line and give nullptr.
    Node* Instantiate(const std::string& templateName, Node* parent = nullptr);
    Node* InstantiateJson(const nlohmann::json& data, Node* parent = nullptr);
    // Why the last Instantiate or InstantiateJson gave nullptr (empty after a success).
    const std::string& lastBuildError() const { return lastBuildError_; }
    // The node with this id, or nullptr once destroyed.
    Node* Get(NodeId id) const {
        if (!id || id.index >= slots_.size()) return nullptr;
        Node* n = slots_[id.index].get();
        return n && n->id() == id && !n->destroyed() ? n : nullptr;
    }
    // First component of this type anywhere in the tree (depth first from the root).
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) {
        return root_->GetComponentInChildren<T>(includeInactive);
    }
    // Node by path from the root ("UIRoot/GamePanel").
    Node* Find(std::string_view path) const { return root_->Find(path); }

    // What the components made from now on may need (engine/core/Needs.h), handed to each before
    // its OnCreate. A component given here is checked when read: once its node is destroyed it
    // reads nullptr. nullptr takes a provision back.
    template <typename T>
    void Provide(T* value) {
        NodeId owner{};
        if constexpr (std::is_base_of_v<Component, T>) owner = value ? value->node().id() : NodeId{};
        Provide(KeyOf<T>(), static_cast<void*>(value), owner);
    }
    struct Provision {
        void* value = nullptr;
        NodeId owner{};  // a component's node
    };
    void Provide(ProvisionKey key, void* value, NodeId owner = {});
    // What was provided under this key (value nullptr when nothing was, or its node is gone).
    Provision Provided(ProvisionKey key) const;

    // Component types that templates name in "type", registered once per process.
    static void RegisterComponent(const std::string& type, ComponentFactory factory);
    template <typename T>
    static void RegisterComponent(const std::string& type) {
        RegisterComponent(type, [] { return std::unique_ptr<Component>(new T()); });
    }
    static bool IsRegistered(const std::string& type);
    // The shape of a registered type's data in a template (its DataShape and its parts' keys as
    // texts), or nullptr for a type never registered. Safe from any thread.
    static const JsonShape* ComponentShape(const std::string& type);

    // The frame, in two halves around drawing (see the top of this file).
    void BeginFrame(float unscaledSeconds);
    void EndFrame();
    // Both halves, with an optional draw in between.
    void RunFrame(float unscaledSeconds, const std::function<void()>& draw = {});

    // Scenes: the root's children, but for nodes kept across scene changes. LoadScene switches at
    // the end of this frame; LoadSceneAsync when its activation is allowed.
    std::shared_ptr<SceneLoad> LoadScene(const std::string& name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    // Keeps a top-level node (and what is beneath it) when the scene changes.
    static void DontDestroyOnLoad(Node& n) { n.keepOnSceneChange_ = true; }

    // Raises OnApplicationPause on every shown component.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }

    // Topmost active pointer target (button or picture marked raycastTarget) under a canvas
    // point, or nullptr. Later siblings are above earlier ones, children above parents.
    Node* HitTest(Vec2 canvasPoint) const;
    // Whether the pointer is over a user-interface element this frame.
    bool IsPointerOverUI() const;

    // Goes up whenever a node is made, destroyed, moved among its siblings or to another parent,
    // turned on or off, or a component comes, shows, hides or is enabled or disabled: what a walk
    // over the tree found (which components exist, in which order, shown or not) holds while it
    // stays the same.
    uint64_t shapeVersion() const { return shapeVersion_; }

    int NodeCount() const { return liveNodes_; }
    int ShownComponentCount() const { return static_cast<int>(frameList_.size()); }

    // Internal: called by Node and Component.
    void Reshaped() { ++shapeVersion_; }
    void OnAttached(Component* c);
    void ApplyActivation(Node& n);
    void DestroyNode(Node& n);
    void StartRoutine(Component* owner, std::string_view name, Routine routine);
    void StopRoutine(const Component* owner, std::string_view name);
    void StopAllRoutines(const Component* owner);
    bool IsRoutineRunning(const Component* owner, std::string_view name) const;
    void Invoke(Component* owner, std::string_view name, float delay, std::function<void()> fn);
    void CancelInvoke(const Component* owner, std::string_view name);
    void CancelAllInvokes(const Component* owner);
    bool IsInvoking(const Component* owner, std::string_view name) const;
    void ComponentEnabledChanged(Component* c);
    static void SetActiveFlag(Node& n, bool v);
    void Show(Component* c);
    void Hide(Component* c);

  private:
    std::unordered_map<ProvisionKey, Provision> provided_;

    struct RoutineEntry {
        Component* owner;
        std::string name;
        Routine::Handle handle;
        WaitKind kind = WaitKind::None;
        double resumeAt = 0;
        int64_t frame = 0;
        bool stopped = false;
        bool running = false;
    };
    struct InvokeEntry {
        Component* owner;
        std::string name;
        double dueAt;
        std::function<void()> fn;
        bool cancelled = false;
    };

    Node* NewNode(std::string name, Node* parent);
    // A template by name, held to its shape the first time it is used; throws what is wrong.
    const nlohmann::json* CheckedTemplate(const std::string& name);
    // Builds a whole template (checked first unless it was) and starts its components.
    Node* BuildTop(const nlohmann::json& data, Node* parent, bool checked);
    Node* Build(const nlohmann::json& data, Node* parent, std::vector<Component*>& created, int depth);
    void Step(RoutineEntry& e);
    void RunRoutines(bool endOfFrame);
    void RunInvokes();
    void HandlePointer();
    // Marks the pressed button pressed while the pointer is held over it, and no other.
    void UpdatePressedLook(bool held, Vec2 canvasPoint);
    void FreeDestroyed();
    void SwitchScenes();
    const Node* HitTestNode(const Node& n, Vec2 p, const Affine& parentWorld) const;

    Runtime& rt_;
    std::unique_ptr<Node> rootOwner_;
    Node* root_ = nullptr;
    std::vector<std::unique_ptr<Node>> slots_;  // index = NodeId.index
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> freeSlots_;
    int liveNodes_ = 0;
    int building_ = 0;
    uint64_t shapeVersion_ = 0;
    std::deque<std::vector<Node*>> activationLists_;  // ApplyActivation's, by nesting level
    size_t activationDepth_ = 0;
    std::set<const nlohmann::json*> checkedTemplates_;  // documents of rt_.resources() held to their shape
    uint64_t checkedGeneration_ = 0;                    // the resources' template generation they are of

    std::vector<Component*> frameList_;
    std::vector<Component*> frameSnapshot_;
    std::vector<Component*> startPending_;
    std::vector<Component*> startSnapshot_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<InvokeEntry> invokesDue_;
    std::vector<Node*> pendingFree_;
    NodeId pressedButton_{};
    NodeId pressedLook_{};  // the button drawn pressed now
    std::vector<std::shared_ptr<SceneLoad>> sceneLoads_;
    std::string lastBuildError_;
    Presentation presentation_;
    bool paused_ = false;
};

// Registers Picture, Label, Button and Animator (done by Tree's constructor too).
void RegisterBuiltinComponents();

}  // namespace engine
