// The recycling list on its scroll view: pool size, which copies show which indexes, when copies
// are filled again, scrolling to an item and changing the number of items.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TestOptions.h"
#include "board/RegisterBoardComponents.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "engine/ui/ScrollView.h"
#include "screens/ListView.h"
#include "screens/RegisterScreensComponents.h"

namespace {

using engine::Node;
using engine::Vec2;

constexpr float kFrame = 1 / 60.0f;

// A list node in the middle of the canvas (centre 540, 960), its content anchored to its top
// (vertical) or left edge (horizontal), and items with a label.
nlohmann::json ListScene(Vec2 viewSize, float itemSize, bool horizontal = false) {
    nlohmann::json content = {{"name", "content"}};
    nlohmann::json item = {{"name", "item"},
                           {"children", {{{"name", "lab"}, {"components", {{{"type", "Label"}}}}}}}};
    if (horizontal) {
        content["rect"] = {
            {"anchorMin", {0, 0}}, {"anchorMax", {0, 1}}, {"pivot", {0, 0.5}}, {"size", {0, 0}}};
        item["rect"] = {{"anchor", {0, 0.5}}, {"pivot", {0, 0.5}}, {"size", {itemSize, viewSize.y}}};
    } else {
        content["rect"] = {
            {"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"size", {0, 0}}};
        item["rect"] = {{"anchor", {0.5, 1}}, {"pivot", {0.5, 1}}, {"size", {viewSize.x, itemSize}}};
    }
    return {{"name", "list"},
            {"rect", {{"size", {viewSize.x, viewSize.y}}}},
            {"components",
             {{{"type", "ScrollView"},
               {"content", "content"},
               {"vertical", !horizontal},
               {"horizontal", horizontal}},
              {{"type", "ListView"}, {"child", item}}}},
            {"children", {content}}};
}

class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override { Build({400, 300}, 50); }

    void Build(Vec2 viewSize, float itemSize, bool horizontal = false) {
        if (listNode) listNode->Destroy();
        listNode = rt.tree().InstantiateJson(ListScene(viewSize, itemSize, horizontal));
        ASSERT_NE(listNode, nullptr) << rt.tree().lastBuildError();
        list = listNode->GetComponent<ListView>();
        ASSERT_NE(list, nullptr);
        content = listNode->FindChild("content");
        ASSERT_NE(content, nullptr);
    }

    // Init with a callback that records each fill and writes the index into the item's label.
    void Init(int start, int items) {
        list->Init(start, items, [this](Node& item, int index) {
            fills.push_back(index);
            item.Find("lab")->GetComponent<engine::Label>()->text = std::to_string(index);
        });
    }
    void Frame() { rt.RunFrame(kFrame); }
    std::vector<int> TakeFills() { return std::exchange(fills, {}); }

    float ScrollAxis(const Node& n) const {
        return horizontalList ? n.anchoredPosition.x : n.anchoredPosition.y;
    }
    // Index -> position along the scroll axis of every copy that is not parked; each placed copy
    // must show the index its name and label say.
    std::map<int, float> Placed() const {
        std::map<int, float> out;
        for (const engine::NodeRef& c : list->childs) {
            Node* n = c.get();
            if (!n || ScrollAxis(*n) == ListView::kParked) continue;
            EXPECT_FALSE(n->name().empty());
            const int index = std::stoi(n->name());
            EXPECT_EQ(n->Find("lab")->GetComponent<engine::Label>()->text, n->name());
            EXPECT_TRUE(out.emplace(index, ScrollAxis(*n)).second) << "two copies show " << index;
        }
        return out;
    }
    static std::map<int, float> Expected(int first, int last, float itemSize, float sign = -1) {
        std::map<int, float> out;
        for (int i = first; i <= last; ++i) out[i] = sign * itemSize * static_cast<float>(i);
        return out;
    }
    static std::vector<int> Range(int first, int last) {
        std::vector<int> out;
        for (int i = first; i <= last; ++i) out.push_back(i);
        return out;
    }
    int Parked() const {
        return static_cast<int>(std::count_if(
            list->childs.begin(), list->childs.end(),
            [this](const auto& c) { return c.get() && ScrollAxis(*c.get()) == ListView::kParked; }));
    }

    bool registered = (RegisterBoardComponents(), RegisterScreensComponents(), true);
    engine::Runtime rt{TestOptions()};
    Node* listNode = nullptr;
    ListView* list = nullptr;
    Node* content = nullptr;
    bool horizontalList = false;
    std::vector<int> fills;
};

TEST_F(ListViewTest, PoolHoldsTwoMoreCopiesThanWholeItemsInView) {
    struct Case {
        Vec2 view;
        float item;
        size_t copies;
    };
    for (const Case& c : {Case{{400, 300}, 50, 8}, Case{{400, 320}, 50, 8}, Case{{400, 300}, 70, 6},
                          Case{{400, 40}, 50, 2}}) {
        SCOPED_TRACE(c.view.y / c.item);
        Build(c.view, c.item);
        Init(0, 100);
        EXPECT_EQ(list->childs.size(), c.copies);
        EXPECT_FALSE(list->child->activeSelf());  // the template itself is hidden
        for (const engine::NodeRef& copy : list->childs) {
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->parent(), content);
            EXPECT_TRUE(copy->activeInHierarchy());
        }
        EXPECT_FLOAT_EQ(list->childSize, c.item);
        EXPECT_FLOAT_EQ(list->viewSize, c.view.y);
        EXPECT_FLOAT_EQ(content->Size().y, c.item * 100);
        EXPECT_FLOAT_EQ(content->Size().x, c.view.x);  // the other size is left as it was
    }
}

TEST_F(ListViewTest, AtTheTopIndexesZeroToSixArePlacedAndTheEighthCopyIsParked) {
    Init(0, 100);
    EXPECT_TRUE(fills.empty());  // placed by the scroll view's first report
    Frame();
    EXPECT_EQ(TakeFills(), Range(0, 6));
    EXPECT_EQ(Placed(), Expected(0, 6, 50));
    EXPECT_EQ(Parked(), 1);
    EXPECT_EQ(list->childs[7]->name(), "");
    EXPECT_EQ(list->minAllShowIndex, 0);
    EXPECT_EQ(list->maxAllShowIndex, 6);
    Frame();  // nothing moved: nothing is filled again
    EXPECT_TRUE(fills.empty());
}

TEST_F(ListViewTest, ScrollingByOneItemFillsOnlyTheCopyThatCameIntoView) {
    Init(0, 100);
    Frame();
    TakeFills();
    // A drag up by one item.
    rt.input().PressMouse(rt.CanvasToScreen({540, 900}));
    Frame();
    rt.input().SetMousePosition(rt.CanvasToScreen({540, 950}));
    Frame();
    rt.input().ReleaseMouse(rt.CanvasToScreen({540, 950}));
    Frame();
    ASSERT_FLOAT_EQ(content->anchoredPosition.y, 50);
    EXPECT_EQ(TakeFills(), (std::vector<int>{7}));
    EXPECT_EQ(list->childs[7]->name(), "7");  // 7 mod 8
    EXPECT_EQ(Placed(), Expected(1, 7, 50));
    EXPECT_EQ(list->minAllShowIndex, 1);
    EXPECT_EQ(list->maxAllShowIndex, 7);

    // Further down, the pool wraps round: index 8 takes the copy of index 0.
    content->anchoredPosition.y = 100;
    Frame();
    EXPECT_EQ(TakeFills(), (std::vector<int>{8}));
    EXPECT_EQ(list->childs[0]->name(), "8");

    // Back within the pool's reach: the copies still hold their indexes, nothing is filled.
    content->anchoredPosition.y = 50;
    Frame();
    EXPECT_TRUE(fills.empty());
    EXPECT_EQ(Placed(), Expected(1, 7, 50));
}

TEST_F(ListViewTest, RefreshWithoutIndexFillsEveryVisibleItemAgainInPlace) {
    Init(3, 100);
    Frame();
    EXPECT_EQ(TakeFills(), Range(3, 9));
    list->RefreshView(-1);
    EXPECT_EQ(TakeFills(), Range(3, 9));
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 150);
    EXPECT_EQ(Placed(), Expected(3, 9, 50));
    Frame();
    EXPECT_TRUE(fills.empty());
}

TEST_F(ListViewTest, RefreshToAnIndexScrollsNoFurtherThanOneItemPastTheLastPage) {
    struct Case {
        int index;
        float content;
        int first, last;  // indexes placed
    };
    for (const Case& c : {Case{10, 500, 10, 16}, Case{95, 4750, 95, 99}, Case{99, 4750, 95, 99}}) {
        SCOPED_TRACE(c.index);
        Build({400, 300}, 50);
        Init(0, 100);
        Frame();
        TakeFills();
        list->RefreshView(c.index);
        EXPECT_FLOAT_EQ(content->anchoredPosition.y, c.content);
        EXPECT_EQ(TakeFills(), Range(c.first, c.last));
        EXPECT_EQ(Placed(), Expected(c.first, c.last, 50));
        Frame();  // the scroll view's report of the move fills nothing more
        EXPECT_TRUE(fills.empty());
    }
}

TEST_F(ListViewTest, InitScrollsToItsStartIndexWithTheSameLimit) {
    Init(99, 100);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 4750);
    Frame();
    EXPECT_EQ(TakeFills(), Range(95, 99));
    EXPECT_EQ(list->startIndex, 99);
}

TEST_F(ListViewTest, FewerItemsShrinkTheContentAndLaterIndexesLeaveAtTheNextUpdate) {
    Init(5, 100);
    Frame();
    EXPECT_EQ(TakeFills(), Range(5, 11));
    list->ResetNum(10);
    EXPECT_FLOAT_EQ(content->Size().y, 500);
    EXPECT_FLOAT_EQ(content->Size().x, 400);
    EXPECT_EQ(list->maxNum, 10);
    EXPECT_TRUE(fills.empty());  // shown items are not filled again
    Frame();                     // the size change is reported
    EXPECT_TRUE(fills.empty());
    EXPECT_EQ(Placed(), Expected(5, 9, 50));
    EXPECT_EQ(Parked(), 3);
}

TEST_F(ListViewTest, ListsWithFewOrNoItems) {
    Init(0, 0);
    Frame();
    EXPECT_TRUE(fills.empty());
    EXPECT_EQ(Parked(), 8);

    // Three items in a view of six: they stay at the top, even when asked to scroll.
    Build({400, 300}, 50);
    Init(2, 3);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    Frame();
    EXPECT_EQ(TakeFills(), Range(0, 2));
    list->RefreshView(2);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    EXPECT_EQ(Placed(), Expected(0, 2, 50));
}

TEST_F(ListViewTest, ASecondInitRebuildsThePoolAndAddsItsCallback) {
    Init(0, 100);
    Frame();
    std::vector<engine::NodeRef> before = list->childs;
    TakeFills();
    Init(0, 100);
    for (const engine::NodeRef& old : before) EXPECT_FALSE(old);
    ASSERT_EQ(list->childs.size(), 8u);
    Frame();
    // Both registrations of the callback run for every index.
    EXPECT_EQ(TakeFills(), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
    EXPECT_EQ(list->sr->onValueChanged.size(), 1u);  // but the list listens to its scroll view once
}

TEST_F(ListViewTest, ClearDestroysThePoolAndStopsListening) {
    Init(0, 100);
    Frame();
    TakeFills();
    list->Clear();
    EXPECT_TRUE(list->childs.empty());
    EXPECT_EQ(list->maxNum, 0);
    EXPECT_TRUE(list->sr->onValueChanged.empty());
    content->anchoredPosition.y = 200;
    Frame();
    EXPECT_TRUE(fills.empty());
    EXPECT_EQ(content->childCount(), 0);

    // Destroying the list takes its copies with it.
    Init(0, 100);
    const int nodes = rt.tree().NodeCount();
    listNode->Destroy();
    Frame();
    EXPECT_EQ(rt.tree().NodeCount(), nodes - 1 - 1 - 2 - 8 * 2);  // list, content, template, copies
    listNode = nullptr;
}

TEST_F(ListViewTest, HorizontalListRunsRightwardsByWidths) {
    horizontalList = true;
    Build({300, 120}, 50, true);
    Init(0, 100);
    EXPECT_EQ(list->childs.size(), 8u);
    EXPECT_FLOAT_EQ(list->viewSize, 300);
    EXPECT_FLOAT_EQ(content->Size().x, 5000);
    Frame();
    EXPECT_EQ(TakeFills(), Range(0, 6));
    EXPECT_EQ(Placed(), Expected(0, 6, 50, +1));

    // A drag left by one item shows the next.
    rt.input().PressMouse(rt.CanvasToScreen({600, 960}));
    Frame();
    rt.input().SetMousePosition(rt.CanvasToScreen({550, 960}));
    Frame();
    rt.input().ReleaseMouse(rt.CanvasToScreen({550, 960}));
    Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -50);
    EXPECT_EQ(TakeFills(), (std::vector<int>{7}));

    list->RefreshView(99);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -4750);
    EXPECT_EQ(Placed(), Expected(95, 99, 50, +1));
}

TEST_F(ListViewTest, TemplateFromAResourceName) {
    nlohmann::json scene = ListScene({400, 300}, 50);
    scene["components"][1]["child"] = "prefabs/dot";
    Node* n = rt.tree().InstantiateJson(scene);
    ASSERT_NE(n, nullptr);
    auto* fromResource = n->GetComponent<ListView>();
    ASSERT_TRUE(fromResource->child);
    EXPECT_EQ(fromResource->child->name(), "Dot");
    EXPECT_EQ(fromResource->child->parent(), n);
}

}  // namespace
