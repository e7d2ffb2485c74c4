// Building nodes from templates and the registry of component types that templates name.
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateShape.h"
#include "engine/core/Tree.h"
#include "engine/ui/Elements.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

struct Registered {
    ComponentFactory factory;
    std::optional<JsonShape> shape;  // made on first use, from one instance of the type
};

std::map<std::string, Registered>& Registry() {
    static std::map<std::string, Registered> r;
    return r;
}
std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}

Vec2 ReadVec2(const nlohmann::json& j, const char* key, Vec2 def) {
    if (!j.contains(key)) return def;
    const auto& a = j.at(key);
    if (!a.is_array() || a.size() < 2) return def;
    return {a.at(0).get<float>(), a.at(1).get<float>()};
}

}  // namespace

void RegisterBuiltinComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        Tree::RegisterComponent<Picture>("Picture");
        Tree::RegisterComponent<Label>("Label");
        Tree::RegisterComponent<Button>("Button");
        Tree::RegisterComponent<Animator>("Animator");
        Tree::RegisterComponent<ScrollView>("ScrollView");
        Tree::RegisterComponent<FocusScope>("FocusScope");
    });
}

void Tree::RegisterComponent(const std::string& type, ComponentFactory factory) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    Registry()[type] = Registered{std::move(factory), std::nullopt};
}

bool Tree::IsRegistered(const std::string& type) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    return Registry().count(type) != 0;
}

const JsonShape* Tree::ComponentShape(const std::string& type) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    auto it = Registry().find(type);
    if (it == Registry().end()) return nullptr;
    Registered& r = it->second;
    if (!r.shape) {
        // A part's key names a path below the component's node: a text.
        const std::unique_ptr<Component> sample = r.factory();
        std::vector<JsonShape::Field> parts;
        for (const std::string& key : sample->PartKeys()) parts.push_back({key, JsonShape::String()});
        r.shape = sample->DataShape().With(std::move(parts));
    }
    return &*r.shape;
}

const nlohmann::json* Tree::CheckedTemplate(const std::string& name) {
    const nlohmann::json* data = rt_.resources().LoadTemplate(name);
    if (!data) throw std::runtime_error("template " + name + " is missing or not valid JSON");
    // Each document once, while the resources keep it: released, its address may be another's.
    if (checkedGeneration_ != rt_.resources().templateGeneration()) {
        checkedTemplates_.clear();
        checkedGeneration_ = rt_.resources().templateGeneration();
    }
    if (checkedTemplates_.insert(data).second) {
        if (auto problem = TemplateShape::Check(*data)) {
            checkedTemplates_.erase(data);
            throw std::runtime_error("template " + name + ": " + problem->Text());
        }
    }
    return data;
}

Node* Tree::Instantiate(const std::string& templateName, Node* parent) {
    // A missing or unreadable one was logged by the resources already.
    if (!rt_.resources().LoadTemplate(templateName)) {
        lastBuildError_ = "template " + templateName + " is missing or not valid JSON";
        return nullptr;
    }
    const nlohmann::json* data = nullptr;
    try {
        data = CheckedTemplate(templateName);
    } catch (const std::exception& e) {
        lastBuildError_ = e.what();
        LogError(std::string("broken template: ") + e.what());
        return nullptr;
    }
    return BuildTop(*data, parent, /*checked=*/true);
}

Node* Tree::InstantiateJson(const nlohmann::json& data, Node* parent) {
    return BuildTop(data, parent, false);
}

Node* Tree::BuildTop(const nlohmann::json& data, Node* parent, bool checked) {
    if (!parent) parent = root_;
    std::vector<Component*> created;
    ++building_;
    Node* top = nullptr;
    lastBuildError_.clear();
    try {
        if (!checked)
            if (auto problem = TemplateShape::Check(data)) throw std::runtime_error(problem->Text());
        top = Build(data, parent, created, 0);
    } catch (const std::exception& e) {
        lastBuildError_ = e.what();
        LogError(std::string("broken template: ") + e.what());
    }
    --building_;
    if (!top) return nullptr;
    // Everything exists now, so OnCreate may look anything up.
    for (Component* c : created) {
        c->created_ = true;
        c->ResolveParts();
        c->ResolveNeeds();
        c->OnCreate();
    }
    ApplyActivation(*top);
    return top;
}

Node* Tree::Build(const nlohmann::json& data, Node* parent, std::vector<Component*>& created, int depth) {
    if (depth > 64) throw std::runtime_error("templates nested too deep");
    if (data.contains("template")) {
        const std::string name = data.at("template").get<std::string>();
        const nlohmann::json* inner = CheckedTemplate(name);
        // The outer entry may override name, activation and rectangle of the nested root.
        nlohmann::json merged = *inner;
        for (auto it = data.begin(); it != data.end(); ++it)
            if (it.key() != "template") merged[it.key()] = it.value();
        return Build(merged, parent, created, depth + 1);
    }
    Node* n = NewNode(data.value("name", std::string("Node")), parent);
    n->activeSelf_ = data.value("active", true);
    n->activeInHierarchy_ = false;  // activation runs once the whole tree is built
    if (data.contains("rect")) {
        const auto& r = data.at("rect");
        n->anchorMin = ReadVec2(r, "anchorMin", n->anchorMin);
        n->anchorMax = ReadVec2(r, "anchorMax", n->anchorMax);
        if (r.contains("anchor")) n->anchorMin = n->anchorMax = ReadVec2(r, "anchor", n->anchorMin);
        if (r.value("stretch", false)) {
            n->anchorMin = {0, 0};
            n->anchorMax = {1, 1};
            n->sizeDelta = {0, 0};
        }
        n->pivot = ReadVec2(r, "pivot", n->pivot);
        n->anchoredPosition = ReadVec2(r, "pos", n->anchoredPosition);
        n->sizeDelta = ReadVec2(r, "size", n->sizeDelta);
        if (r.contains("scale")) {
            const auto& s = r.at("scale");
            n->localScale = {s.at(0).get<float>(), s.at(1).get<float>(),
                             s.size() > 2 ? s.at(2).get<float>() : 1.0f};
        }
        n->localEuler.z = r.value("rot", 0.0f);
        n->alpha = r.value("alpha", 1.0f);
        n->clipChildren = r.value("clip", false);
        n->clipMargin = ReadVec2(r, "clipMargin", n->clipMargin);
    }
    n->labelsOnTop = data.value("labelsOnTop", false);
    if (data.contains("components")) {
        for (const auto& cd : data.at("components")) {
            const std::string type = cd.at("type").get<std::string>();
            auto it = Registry().find(type);
            if (it == Registry().end()) {
                LogError("unknown component type " + type + " in node " + n->name());
                continue;
            }
            auto c = it->second.factory();
            c->Load(cd);
            c->ReadPartPaths(cd);
            c->enabled_ = cd.value("enabled", true);
            Component* raw = c.get();
            n->Attach(std::move(c));
            created.push_back(raw);
        }
    }
    if (data.contains("children"))
        for (const auto& ch : data.at("children")) Build(ch, n, created, depth + 1);
    return n;
}

}  // namespace engine
