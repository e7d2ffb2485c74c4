#include "screens/ListView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/TemplateShape.h"

namespace {

// The scroll position reaches the list as a float fraction, so a whole item's offset can arrive a
// hair short of it; that hair must not leave the item before it counted as in view.
constexpr float kIndexTolerance = 1e-3f;

int IndexAt(float offset, float itemSize) {
    return static_cast<int>(std::floor(offset / itemSize + kIndexTolerance));
}

}  // namespace

void ListView::Load(const nlohmann::json& data) {
    if (data.contains("child")) description_ = data.at("child");
}

void ListView::OnCreate() {
    if (description_.is_string()) {
        const nlohmann::json* t = tree().runtime().resources().LoadTemplate(description_.get<std::string>());
        description_ = t ? *t : nlohmann::json();
    }
    if (description_.is_object()) SetTemplate(description_);
}

void ListView::OnDestroy() { Clear(); }

void ListView::SetTemplate(const nlohmann::json& description) {
    if (engine::Node* old = child.get()) old->Destroy();
    description_ = description;
    child = tree().InstantiateJson(description_, &node());
}

void ListView::Init(int start, int dataNum, OnItemShow callback) {
    Clear();
    engine::Node* tmpl = child.get();
    if (tmpl) tmpl->SetActive(false);
    sr = node().GetComponent<engine::ScrollView>();
    if (engine::ScrollView* view = sr.get())
        scrollSub_ = view->onValueChanged.Add([this](engine::Vec2 pos) { OnScrollValueChange(pos); });
    startIndex = start;
    if (callback) onItemShow.AddForever(std::move(callback));

    horizontal_ = sr && sr->horizontal && !sr->vertical;
    engine::Vec2 itemSize = tmpl ? tmpl->sizeDelta : engine::Vec2{};
    engine::Vec2 ownSize = node().Size();
    childSize = Along(itemSize);
    viewSize = Along(ownSize);

    engine::Node* content = sr ? sr->content.get() : nullptr;
    // An item without extent would need endless copies: such a list gets none and shows nothing.
    if (tmpl && content && childSize > 0) {
        const int copies = static_cast<int>(std::floor(viewSize / childSize)) + 2;
        const engine::Vec2 world = tmpl->WorldTransform().Apply({0, 0});
        for (int i = 0; i < copies; ++i) {
            engine::Node* copy = tree().InstantiateJson(description_, content);
            if (!copy) break;
            copy->SetName("");  // not showing an index yet
            copy->SetActive(true);
            // A copy of the template's rectangle as it is now, at the template's place on screen.
            copy->anchorMin = tmpl->anchorMin;
            copy->anchorMax = tmpl->anchorMax;
            copy->pivot = tmpl->pivot;
            copy->sizeDelta = tmpl->sizeDelta;
            copy->anchoredPosition = tmpl->anchoredPosition;
            const engine::Vec2 local = content->WorldTransform().Inverse().Apply(world);
            copy->SetLocalPosition({local.x, local.y, 0});
            copy->localScale = tmpl->localScale;
            childs.emplace_back(copy);
        }
    }
    ResetNum(dataNum);
    ScrollTo(startIndex);
    // A new pool on content that kept its place and size must still be placed.
    if (engine::ScrollView* view = sr.get()) view->NotifyContentChanged();
}

void ListView::ResetNum(int num) {
    maxNum = num;
    totalSize = childSize * static_cast<float>(maxNum);
    engine::Node* content = sr ? sr->content.get() : nullptr;
    if (!content) return;
    engine::Vec2 size = content->Size();
    Along(size) = totalSize;
    content->SetSize(size);
}

void ListView::ScrollTo(int index) {
    engine::Node* content = sr ? sr->content.get() : nullptr;
    if (!content) return;
    // One item past the last full page at most; never before the first item, so a list shorter
    // than its view is not pushed away from its start.
    const float offset =
        std::max(0.0f, std::min(childSize * static_cast<float>(index), childSize + totalSize - viewSize));
    Along(content->anchoredPosition) = horizontal_ ? -offset : offset;
}

void ListView::RefreshView(int index) {
    for (const engine::NodeRef& c : childs)
        if (engine::Node* n = c.get()) n->SetName("");
    if (index != -1) ScrollTo(index);
    if (engine::ScrollView* view = sr.get()) OnScrollValueChange(view->NormalizedPosition());
}

void ListView::OnScrollValueChange(engine::Vec2 pos) {
    if (childSize <= 0) return;
    // How far the content is scrolled from its start.
    const float offset = horizontal_ ? pos.x * (totalSize - viewSize) : (1 - pos.y) * (totalSize - viewSize);
    const int first = std::max(0, IndexAt(offset, childSize));
    const int last = IndexAt(offset + viewSize, childSize);
    minAllShowIndex = first;
    maxAllShowIndex = last;

    for (const engine::NodeRef& c : childs)
        if (engine::Node* n = c.get()) Along(n->anchoredPosition) = kParked;
    for (int i = first; i <= last && i < maxNum && !childs.empty(); ++i) {
        engine::Node* n = childs[static_cast<size_t>(i) % childs.size()].get();
        if (!n) continue;
        const float at = childSize * static_cast<float>(i);
        Along(n->anchoredPosition) = horizontal_ ? at : -at;
        std::string name = std::to_string(i);
        if (n->name() == name) continue;
        n->SetName(std::move(name));
        onItemShow(*n, i);
    }
}

void ListView::Clear() {
    maxNum = 0;
    if (engine::ScrollView* view = sr.get()) view->onValueChanged.Clear();
    for (const engine::NodeRef& c : childs)
        if (engine::Node* n = c.get()) n->Destroy();
    childs.clear();
}

engine::JsonShape ListView::DataShape() const {
    using S = engine::JsonShape;
    // The item: a template's name, or the item's node itself.
    return S::Object({{"child", S::Either(S::String({}, true), S::Checked("a node", [](const nlohmann::json& v,
                                                                                       const std::string& path) {
                                              return engine::TemplateShape::Node().Check(v, path);
                                          }))}});
}
