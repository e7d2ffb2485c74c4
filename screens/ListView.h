// A recycling list on a scroll view's node: any number of data items shown with a small, fixed
// pool of copies of one item template. As the list scrolls the copies move to the indexes in view,
// and a copy is filled again (through the item callbacks) only when it starts showing another
// index. A copy's node name is the index it shows; the empty name marks one to fill again.
//
// A vertical list runs downwards from the content's top: item i at -(childSize * i). A scroll view
// that scrolls only sideways makes a horizontal list that runs rightwards from the content's left
// edge: item i at +(childSize * i), measured by widths and by the horizontal scroll position.
//
// Scene settings: "child", the item template, either a template resource name or a node
// description, built below the list's node.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/base/Handlers.h"
#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Node.h"
#include "engine/ui/ScrollView.h"

// Fills an item copy for the data index it now shows.
using OnItemShow = std::function<void(engine::Node& item, int index)>;

class ListView : public engine::Component {
  public:
    // Along the scroll axis, far outside any view: where copies without an index wait.
    static constexpr float kParked = 1048575;

    engine::NodeRef child;  // the item template, made by SetTemplate
    engine::Handlers<engine::Node&, int> onItemShow;
    int maxNum = 0;
    int minAllShowIndex = 0;
    int maxAllShowIndex = 0;
    std::vector<engine::NodeRef> childs;  // the pool, in creation order
    engine::ComponentRef<engine::ScrollView> sr;
    int startIndex = 0;
    float childSize = 0;
    float viewSize = 0;
    float totalSize = 0;

    void Load(const nlohmann::json& data) override;
    engine::JsonShape DataShape() const override;
    void OnCreate() override;
    void OnDestroy() override;
    bool WantsFrame() const override { return false; }

    // Builds the item template from a node description below the list's node, replacing the one
    // before it. Copies are built from the same description.
    void SetTemplate(const nlohmann::json& description);

    // Builds the pool for dataNum items and scrolls so that item start is at the top. The
    // callback is added to those already registered.
    void Init(int start, int dataNum, OnItemShow callback);
    // Changes the number of data items and sizes the content for them; shown items stay as they are.
    void ResetNum(int num);
    // Fills every visible item again and, unless index is -1, scrolls so that it is at the top.
    void RefreshView(int index);
    // Places the copies for the normalised scroll position and fills those that changed index.
    void OnScrollValueChange(engine::Vec2 pos);
    // Destroys the pool and stops listening to the scroll view.
    void Clear();

  private:
    float& Along(engine::Vec2& v) const { return horizontal_ ? v.x : v.y; }
    // Moves the content so that the item index is at the top (the left edge when horizontal).
    void ScrollTo(int index);

    engine::Subscription scrollSub_;
    nlohmann::json description_;  // what the template and its copies are built from
    bool horizontal_ = false;
};
