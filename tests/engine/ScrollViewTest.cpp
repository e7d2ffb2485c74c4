// The scroll view: pointer drags move its content within range, and the value-changed handlers
// hear the normalised position when the content moves or changes size.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

// A 400 x 300 view in the middle of the canvas (x 340..740, y 810..1110 in canvas units).
constexpr Vec2 kCentre{540, 960};

class ScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override { Build(/*horizontalView=*/false, {400, 1000}); }

    // The content is anchored to the view's top (vertical) or left edge (horizontal).
    void Build(bool horizontalView, Vec2 contentSize) {
        if (view) view->Destroy();
        view = rt.tree().CreateNode("view");
        view->SetSize({400, 300});
        content = rt.tree().CreateNode("content", view);
        content->anchorMin = content->anchorMax = content->pivot =
            horizontalView ? Vec2{0, 0.5f} : Vec2{0.5f, 1};
        content->sizeDelta = contentSize;
        content->anchoredPosition = {0, 0};
        sv = view->AddComponent<ScrollView>();
        sv->vertical = !horizontalView;
        sv->horizontal = horizontalView;
        sub = sv->onValueChanged.Add([this](Vec2 p) { reports.push_back(p); });
        rt.RunFrame(1 / 60.0f);
    }

    // Presses at from, moves in a few frames to to, releases there (canvas units).
    void Drag(Vec2 from, Vec2 to, int steps = 4) {
        rt.input().PressMouse(rt.CanvasToScreen(from));
        rt.RunFrame(1 / 60.0f);
        for (int i = 1; i <= steps; ++i) {
            rt.input().SetMousePosition(rt.CanvasToScreen(Vec2::Lerp(from, to, float(i) / float(steps))));
            rt.RunFrame(1 / 60.0f);
        }
        rt.input().ReleaseMouse(rt.CanvasToScreen(to));
        rt.RunFrame(1 / 60.0f);
    }

    Runtime rt;
    Node* view = nullptr;
    Node* content = nullptr;
    ScrollView* sv = nullptr;
    Subscription sub;
    std::vector<Vec2> reports;
};

TEST_F(ScrollViewTest, LoadsFromASceneAndFindsItsContent) {
    Node* n = rt.tree().InstantiateJson(nlohmann::json::parse(R"({
        "name": "list", "rect": {"size": [400, 300]},
        "components": [{"type": "ScrollView", "content": "viewport/items", "vertical": false,
                        "horizontal": true}],
        "children": [{"name": "viewport", "children": [{"name": "items"}]}]})"));
    ASSERT_NE(n, nullptr);
    auto* loaded = n->GetComponent<ScrollView>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->content.get(), n->Find("viewport/items"));
    EXPECT_TRUE(loaded->horizontal);
    EXPECT_FALSE(loaded->vertical);
}

TEST_F(ScrollViewTest, ReportsOnceWhenShownThenOnlyOnChanges) {
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports.back().y, 1);
    rt.RunFrame(1 / 60.0f);
    EXPECT_EQ(reports.size(), 1u);

    content->sizeDelta.y = 1300;  // grows downwards: still at the top
    rt.RunFrame(1 / 60.0f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FLOAT_EQ(reports.back().y, 1);

    content->anchoredPosition.y = 500;  // moved by code: half way down the 1000 hidden
    rt.RunFrame(1 / 60.0f);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_FLOAT_EQ(reports.back().y, 0.5f);

    view->SetActive(false);
    view->SetActive(true);
    rt.RunFrame(1 / 60.0f);  // first frame of the new showing
    rt.RunFrame(1 / 60.0f);
    EXPECT_EQ(reports.size(), 4u);

    sv->NotifyContentChanged();  // new items in the content: reported though nothing moved
    rt.RunFrame(1 / 60.0f);
    rt.RunFrame(1 / 60.0f);
    EXPECT_EQ(reports.size(), 5u);
}

TEST_F(ScrollViewTest, DragMovesTheContentWithinItsRange) {
    struct Case {
        const char* what;
        Vec2 by;  // pointer movement in canvas units
        float contentY, positionY;
    };
    const Case cases[] = {
        {"up by 100 scrolls down by 100", {0, 100}, 100, 1 - 100 / 700.0f},
        {"sideways motion is ignored by a vertical view", {250, 100}, 100, 1 - 100 / 700.0f},
        {"far up stops at the bottom of the content", {0, 2000}, 700, 0},
        {"down at the top stays at the top", {0, -500}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content->anchoredPosition = {0, 0};
        rt.RunFrame(1 / 60.0f);
        reports.clear();
        Drag({kCentre.x, 900}, Vec2{kCentre.x, 900} + c.by);
        EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
        EXPECT_FLOAT_EQ(content->anchoredPosition.y, c.contentY);
        EXPECT_FALSE(sv->dragging());
        if (c.contentY == 0) {
            EXPECT_TRUE(reports.empty());  // held at its place: nothing moved
        } else {
            ASSERT_FALSE(reports.empty());
            EXPECT_NEAR(reports.back().y, c.positionY, 1e-5);
        }
        EXPECT_NEAR(sv->NormalizedPosition().y, c.positionY, 1e-5);
    }
}

TEST_F(ScrollViewTest, TheContentFollowsThePointerWhileHeld) {
    rt.input().PressMouse(rt.CanvasToScreen({kCentre.x, 900}));
    rt.RunFrame(1 / 60.0f);
    rt.input().SetMousePosition(rt.CanvasToScreen({kCentre.x, 960}));
    rt.RunFrame(1 / 60.0f);
    EXPECT_TRUE(sv->dragging());
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 60);
    rt.input().SetMousePosition(rt.CanvasToScreen({kCentre.x, 930}));  // back a little
    rt.RunFrame(1 / 60.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 30);
    ASSERT_FALSE(reports.empty());
    EXPECT_NEAR(reports.back().y, 1 - 30 / 700.0f, 1e-5);
}

TEST_F(ScrollViewTest, OnlyPressesThatReachTheViewDrag) {
    // Outside the view.
    Drag({kCentre.x, 500}, {kCentre.x, 700});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);

    // On a button inside the content: the view still drags.
    Node* item = rt.tree().CreateNode("item", content);
    item->anchorMin = item->anchorMax = item->pivot = {0.5f, 1};
    item->SetSize({400, 100});
    item->AddComponent<Button>();
    Drag({kCentre.x, 1080}, {kCentre.x, 1130});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 50);

    // Under a popup drawn above the view: the popup takes the press.
    Node* popup = rt.tree().CreateNode("popup");
    popup->SetSize({1080, 1920});
    popup->AddComponent<Picture>()->raycastTarget = true;
    Drag({kCentre.x, 900}, {kCentre.x, 1100});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 50);
}

TEST_F(ScrollViewTest, ATapLeavesContentPlacedBeyondItsRangeWhereItIs) {
    content->anchoredPosition.y = 750;  // placed by code past the 700 range
    Drag({kCentre.x, 900}, {kCentre.x, 900}, 0);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 750);
    Drag({kCentre.x, 900}, {kCentre.x, 880});  // a real drag brings it back into range
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 700);
}

TEST_F(ScrollViewTest, ContentShorterThanTheViewDoesNotMove) {
    Build(false, {400, 200});
    Drag({kCentre.x, 900}, {kCentre.x, 1000});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    Drag({kCentre.x, 1000}, {kCentre.x, 900});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
}

TEST_F(ScrollViewTest, HorizontalViewScrollsLeftToRight) {
    Build(true, {1000, 300});
    Drag({700, kCentre.y}, {600, kCentre.y + 80});  // left by 100: shows more of the right
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -100);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_NEAR(reports.back().x, 100 / 600.0f, 1e-5);
    Drag({700, kCentre.y}, {-300, kCentre.y});
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -600);
    EXPECT_NEAR(reports.back().x, 1, 1e-5);
}

TEST_F(ScrollViewTest, TouchesDragOnAPhone) {
    rt.platform().desktop = false;
    auto touch = [this](Vec2 canvas, TouchPhase phase) {
        rt.input().SetTouches({Touch{0, rt.CanvasToScreen(canvas), phase}});
        rt.RunFrame(1 / 60.0f);
    };
    touch({kCentre.x, 900}, TouchPhase::Began);
    touch({kCentre.x, 950}, TouchPhase::Moved);
    touch({kCentre.x, 1020}, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 120);
    EXPECT_FALSE(sv->dragging());
}

TEST_F(ScrollViewTest, NormalisedPositionRoundTrips) {
    for (float y : {0.0f, 0.25f, 1.0f}) {
        sv->SetNormalizedPosition({0, y});
        EXPECT_FLOAT_EQ(content->anchoredPosition.y, (1 - y) * 700);
        EXPECT_NEAR(sv->NormalizedPosition().y, y, 1e-6);
    }
}

}  // namespace
