#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"

using namespace engine;

namespace {

TEST(HandlersTest, ChangesDuringDispatchApplyToTheNextOne) {
    Handlers<int> list;
    std::vector<int> calls;
    Subscription second;
    Subscription first = list.Add([&](int v) {
        calls.push_back(v * 10 + 1);
        second.Reset();  // removed during the dispatch: still called this time
        list.AddForever([&](int w) { calls.push_back(w * 10 + 3); });
    });
    second = list.Add([&](int v) { calls.push_back(v * 10 + 2); });
    // The first call gives 11 and 12: the removed handler still runs and the new one waits. The
    // second call reaches only the handler added during the first, giving 23.
    list(1);
    EXPECT_EQ(calls, (std::vector<int>{11, 12}));
    calls.clear();
    first.Reset();
    list(2);
    EXPECT_EQ(calls, (std::vector<int>{23}));
}

TEST(HandlersTest, SubscriptionOutlivingItsListIsHarmless) {
    Subscription s;
    {
        Handlers<> list;
        s = list.Add([] {});
    }
    // The list is already destroyed here, so resetting must notice that and not reach into it.
    s.Reset();
    EXPECT_FALSE(s);
}

class ButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        button = rt.tree().CreateNode("button");
        button->SetSize({200, 100});
        button->anchoredPosition = {0, 0};
        auto* b = button->AddComponent<Button>();
        sub = b->onClick.Add([this] { ++clicks; });
    }
    // Positions are screen pixels, not canvas units. A frame runs between press and release so
    // that each is handled on its own.
    void Click(Vec2 down, Vec2 up) {
        rt.input().PressMouse(down);
        rt.RunFrame(0.016f);
        rt.input().ReleaseMouse(up);
        rt.RunFrame(0.016f);
    }
    Runtime rt;
    Node* button = nullptr;
    Subscription sub;
    int clicks = 0;
};

TEST_F(ButtonTest, FiresOnPressAndReleaseOverIt) {
    Vec2 centre{270, 480};
    Click(centre, centre);
    EXPECT_EQ(clicks, 1);
    Click(centre, {10, 10});  // released elsewhere
    Click({10, 10}, centre);  // pressed elsewhere
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, DisabledOrInactiveButtonsDoNotFire) {
    Vec2 centre{270, 480};
    button->GetComponent<Button>()->interactable = false;
    Click(centre, centre);
    // Enabled again before hiding, so the second click is stopped by the inactive node alone.
    button->GetComponent<Button>()->interactable = true;
    button->SetActive(false);
    Click(centre, centre);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, PointerOverUserInterfaceFollowsTargets) {
    rt.input().SetMousePosition({270, 480});
    EXPECT_TRUE(rt.tree().IsPointerOverUI());
    rt.input().SetMousePosition({20, 20});
    EXPECT_FALSE(rt.tree().IsPointerOverUI());
    Node* cover = rt.tree().CreateNode("cover");  // drawn above the button
    cover->SetSize({1080, 1920});
    cover->AddComponent<Picture>()->raycastTarget = true;
    // The pointer still rests at {20, 20}, away from the button, so only the cover can make this
    // true.
    EXPECT_TRUE(rt.tree().IsPointerOverUI());
    Click({270, 480}, {270, 480});
    EXPECT_EQ(clicks, 0);  // the cover takes the pointer
}

TEST(AnimatorTest, PlaysStateClipAndCallsEndHandler) {
    Runtime rt;
    nlohmann::json t = {{"name", "panel"},
                        {"components",
                         {{{"type", "Animator"},
                           {"states",
                            {{{"state", 0},
                              {"length", 0.2},
                              {"endEvent", "InEnd"},
                              {"tracks", {{{"property", "scale"}, {"keys", {{0, 0.5}, {0.2, 1.0}}}}}}},
                             {{"state", 1},
                              {"length", 0.4},
                              {"tracks", {{{"property", "alpha"}, {"keys", {{0, 1}, {0.4, 0}}}}}}}}}}}}};
    Node* n = rt.tree().InstantiateJson(t);
    auto* anim = n->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    int ended = 0;
    anim->SetEventHandler("InEnd", [&] { ++ended; });
    // The first key applies as soon as the node is built, before any frame.
    EXPECT_FLOAT_EQ(n->localScale.x, 0.5f);
    rt.RunFrame(0.1f);
    EXPECT_NEAR(n->localScale.x, 0.75f, 1e-4);
    EXPECT_EQ(ended, 0);
    rt.RunFrame(0.1f);
    // One frame past the clip's end: the value holds at its last key and the end handler is not
    // called a second time.
    rt.RunFrame(0.1f);
    EXPECT_FLOAT_EQ(n->localScale.x, 1.0f);
    EXPECT_EQ(ended, 1);
    anim->SetInteger("AnimState", 1);
    // The new state counts at once, without a frame in between. Its alpha runs from 1 to 0 in 0.4
    // s, so 0.2 s later it is 0.5.
    EXPECT_FLOAT_EQ(anim->CurrentStateLength(), 0.4f);
    rt.RunFrame(0.2f);
    EXPECT_NEAR(n->alpha, 0.5f, 1e-4);
    EXPECT_EQ(ended, 1);
}

}  // namespace
