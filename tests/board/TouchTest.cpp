// Touch input: mouse mode on desktop builds, touch mode on phones, and the board's filter of
// touch events by the settle timer and the play state.
#include <optional>

#include "BoardFixture.h"
#include "TestOptions.h"
#include "board/TouchBase.h"

using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

namespace {

// One report as the registered listener received it. The finger index is checked in the listener
// and not stored, so a test compares only kind and position.
struct Event {
    TouchBaseType type;
    Vec3 pos;
};

class TouchSourceTest : public ::testing::Test {
  protected:
    // Each test calls this first, because rt and tb are null until then. The platform flag goes
    // into the options before the runtime is built from them. The listener appends to events, so
    // the order in that vector is the order of the reports.
    void Make(bool desktop) {
        engine::RuntimeOptions o = TestOptions();
        o.platform.desktop = desktop;
        rt = std::make_unique<engine::Runtime>(std::move(o));
        tb = rt->tree().CreateNode("touch")->AddComponent<TouchBase>();
        tb->RegistTouchFunc([this](int index, TouchBaseType type, Vec3 p) {
            EXPECT_EQ(index, 0);
            events.push_back({type, p});
        });
    }
    // One polled frame: the board's frame step polls, the engine clears the edges after it.
    void Poll() {
        // Updates this one component directly instead of running a whole engine frame. EndFrame
        // has to follow the update: cleared earlier, a press edge would be gone before the
        // component could read it.
        tb->InvokeUpdate(1.0f / 60);
        rt->input().EndFrame();
    }
    std::unique_ptr<engine::Runtime> rt;
    TouchBase* tb = nullptr;
    std::vector<Event> events;
};

TEST_F(TouchSourceTest, MouseModeReportsAMoveEveryHeldFrame) {
    Make(true);
    ASSERT_TRUE(TouchBase::UsesMouse());
    Poll();
    EXPECT_TRUE(events.empty());
    rt->input().PressMouse({100, 200});
    Poll();
    Poll();
    Poll();  // held still: still a move each frame
    // A second press while the button is already held only moves the pointer, so the source must
    // report TouchMove at (120, 210) and not another TouchBegan.
    rt->input().PressMouse({120, 210});
    Poll();
    rt->input().ReleaseMouse({130, 220});
    Poll();
    Poll();
    // Seven polls give five events: nothing before the press, then began, three moves and
    // finished, and nothing once the button is up. Asserting the size first keeps the loop below
    // inside the types array.
    ASSERT_EQ(events.size(), 5u);
    const TouchBaseType types[] = {TouchBaseType::TouchBegan, TouchBaseType::TouchMove,
                                   TouchBaseType::TouchMove, TouchBaseType::TouchMove,
                                   TouchBaseType::TouchFinished};
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].type, types[i]) << i;
    EXPECT_EQ(events[0].pos, Vec3(100, 200, 0));
    EXPECT_EQ(events[3].pos, Vec3(120, 210, 0));
    EXPECT_EQ(events[4].pos, Vec3(130, 220, 0));
    EXPECT_FALSE(tb->touchStarted);
}

TEST_F(TouchSourceTest, MouseModeIgnoresThePointerOverInterface) {
    Make(true);
    // Anchors from 0 to 1 with a zero size delta stretch the overlay across its whole parent, so
    // the pointer at (100, 200) lies over it. The raycast target flag makes the picture count as
    // interface.
    engine::Node* overlay = rt->tree().CreateNode("overlay");
    overlay->anchorMin = {0, 0};
    overlay->anchorMax = {1, 1};
    overlay->sizeDelta = {0, 0};
    overlay->AddComponent<engine::Picture>()->raycastTarget = true;
    rt->input().PressMouse({100, 200});
    Poll();
    Poll();
    EXPECT_TRUE(events.empty());
    // The button is still down when the overlay goes, so reports resume in the middle of a press.
    // A listener must therefore cope with a move that had no TouchBegan before it.
    overlay->SetActive(false);
    Poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, TouchBaseType::TouchMove) << "the press edge was in an ignored frame";
}

TEST_F(TouchSourceTest, TouchModeFollowsTheFirstTouchsPhase) {
    Make(false);
    ASSERT_FALSE(TouchBase::UsesMouse());
    struct Step {
        std::vector<Touch> touches;
        std::optional<TouchBaseType> reported;
    };
    // Each row is one polled frame, and the rows run in order on the same component. In the fourth
    // row a second finger begins while the first moves, and only the first is reported. A canceled
    // touch is reported as finished, just like an ended one, so a listener needs no separate case
    // for it.
    const std::vector<Step> steps = {
        {{}, std::nullopt},
        {{{0, {10, 20}, TouchPhase::Began}}, TouchBaseType::TouchBegan},
        {{{0, {10, 20}, TouchPhase::Stationary}}, std::nullopt},  // a resting finger says nothing
        {{{0, {15, 25}, TouchPhase::Moved}, {1, {500, 500}, TouchPhase::Began}}, TouchBaseType::TouchMove},
        {{{0, {15, 25}, TouchPhase::Ended}}, TouchBaseType::TouchFinished},
        {{{0, {30, 40}, TouchPhase::Began}}, TouchBaseType::TouchBegan},
        {{{0, {30, 40}, TouchPhase::Canceled}}, TouchBaseType::TouchFinished},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        events.clear();
        rt->input().SetTouches(steps[i].touches);
        rt->input().PressMouse({1, 1});  // the mouse plays no part on a phone
        tb->InvokeUpdate(0);
        if (!steps[i].reported) {
            EXPECT_TRUE(events.empty()) << "step " << i;
            continue;
        }
        ASSERT_EQ(events.size(), 1u) << "step " << i;
        EXPECT_EQ(events[0].type, *steps[i].reported) << "step " << i;
        // front() needs a touch in the row. The one row without touches expects no report and has
        // already left the loop body through continue.
        Vec2 p = steps[i].touches.front().position;
        EXPECT_EQ(events[0].pos, Vec3(p.x, p.y, 0)) << "step " << i;
    }
}

TEST_F(TouchSourceTest, ListenersAreReplacedAndOptional) {
    Make(true);
    int second = 0;
    // Registering again replaces the listener that Make installed, which is why events stays empty
    // while second counts both calls.
    tb->RegistTouchFunc([&](int, TouchBaseType, Vec3) { ++second; });
    tb->TouchEvent(TouchBaseType::TouchBegan, {});
    tb->ActiveOnTouched(0, TouchBaseType::TouchMove, {});
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(events.empty());
    // With no listener set, the three calls below must do nothing rather than call an empty
    // function, so second stays at 2.
    tb->RegistTouchFunc(nullptr);
    tb->TouchEvent(TouchBaseType::TouchBegan, {});
    tb->ActiveOnLongTap(TouchBaseType::TouchBegan, {});
    tb->ActiveOnGesture(TouchBaseType::TouchMove, ArrowType::Up, {});
    EXPECT_EQ(second, 2);
}

class BoardTouchTest : public BoardFixture {
  protected:
    void SetUp() override { Boot(); }
};

TEST_F(BoardTouchTest, MouseDragMergesThroughTheBoard) {
    Place({{{3, 3}, 0}, {{4, 3}, 0}, {{4, 4}, 1}});
    MousePress(Pos({3, 3}));
    ASSERT_EQ(game->linkLines.size(), 1u);
    EXPECT_EQ(game->linkLines[0]->linkDots[0], At(3, 3));
    EXPECT_NEAR(game->linkLines[0]->targetPos.x, Pos({3, 3}).x, 0.01);
    EXPECT_NEAR(game->linkLines[0]->targetPos.y, Pos({3, 3}).y, 0.01);
    MouseMove(Pos({4, 3}));
    MouseMove(Pos({4, 4}));
    ASSERT_EQ(game->linkLines.size(), 3u);
    Dot* target = At(4, 4);
    MouseRelease(Pos({4, 4}));
    EXPECT_TRUE(game->linkLines.empty());
    EXPECT_EQ(target->numberLevel, 2);
    EXPECT_EQ(panel->targetScore(), 8);
}

TEST_F(BoardTouchTest, PhoneTouchesDriveTheBoardToo) {
    BootOptions o;
    o.desktop = false;
    Boot(o);
    Place({{{1, 1}, 2}, {{2, 1}, 2}});
    Dot* target = At(2, 1);
    rt->input().SetTouches({{0, ToScreen(Pos({1, 1})), TouchPhase::Began}});
    rt->RunFrame(kFrame);
    rt->input().SetTouches({{0, ToScreen(Pos({2, 1})), TouchPhase::Moved}});
    rt->RunFrame(kFrame);
    rt->RunFrame(kFrame);  // stationary
    ASSERT_EQ(game->linkLines.size(), 2u);
    rt->input().SetTouches({{0, ToScreen(Pos({2, 1})), TouchPhase::Ended}});
    rt->RunFrame(kFrame);
    EXPECT_EQ(target->numberLevel, 3);
    EXPECT_EQ(panel->targetScore(), 16);
}

TEST_F(BoardTouchTest, TouchesDuringTheSettleAreIgnored) {
    Place({{{0, 0}, 0}, {{1, 0}, 0}});
    game->holdTouchTim = 0.5f;
    MousePress(Pos({0, 0}));
    EXPECT_TRUE(game->linkLines.empty());
}

TEST_F(BoardTouchTest, ReleaseDuringASettleIsLostAndTheChainStays) {
    Place({{{0, 0}, 0}, {{1, 0}, 0}});
    MousePress(Pos({0, 0}));
    MouseMove(Pos({1, 0}));
    ASSERT_EQ(game->linkLines.size(), 2u);
    game->holdTouchTim = 0.2f;  // as right after a revive
    MouseRelease(Pos({1, 0}));
    EXPECT_EQ(game->linkLines.size(), 2u) << "the chain stays drawn";
    EXPECT_EQ(At(1, 0)->numberLevel, 0) << "nothing merged";
    // Outlasts the 0.2 s settle, showing that the release is dropped and not delivered late.
    RunSeconds(0.3f);
    EXPECT_EQ(game->linkLines.size(), 2u);
    MousePress(Pos({5, 5}));
    // Starting a touch discards the leftover chain first, so one link remains and not three.
    ASSERT_EQ(game->linkLines.size(), 1u) << "the next touch clears it";
    EXPECT_EQ(game->linkLines[0]->linkDots[0], At(5, 5));
}

TEST_F(BoardTouchTest, FingerDownWhenTheSettleEnds) {
    Place({{{0, 0}, 0}, {{1, 0}, 0}});
    game->holdTouchTim = 0.1f;
    game->needGuideHand = false;
    MousePress(Pos({0, 0}));
    RunSeconds(0.05f);
    // The press fell inside the settle and started no chain, so the moves that get through
    // afterwards have nothing to extend, even over a tile.
    for (int i = 0; i < 10; ++i) MouseMove(Pos({1, 0}));  // the settle ends on the way
    // The timer stops at exactly zero and does not run on below it.
    EXPECT_EQ(game->holdTouchTim, 0);
    EXPECT_TRUE(game->linkLines.empty()) << "moves without a chain do nothing";
    MouseRelease(Pos({1, 0}));
    EXPECT_TRUE(game->linkLines.empty());
    // Set to false above, it is true again by the end of the gesture, although no chain was ever
    // drawn.
    EXPECT_TRUE(game->needGuideHand);
    EXPECT_EQ(At(1, 0)->numberLevel, 0);
}

TEST_F(BoardTouchTest, StoppedBoardIgnoresTouchesButTilesFinishTheirSlides) {
    Place({{{0, 0}, 0}, {{1, 0}, 0}});
    Dot* d = At(2, 2);
    d->node().anchoredPosition = Pos({2, 2}) + Vec2{0, 300};
    d->UpdatePos(0, nullptr, false);
    game->state.status = PLAYSTATUS::STOP;
    MousePress(Pos({0, 0}));
    MouseMove(Pos({1, 0}));
    MouseRelease(Pos({1, 0}));
    EXPECT_TRUE(game->linkLines.empty());
    EXPECT_EQ(At(1, 0)->numberLevel, 0);
    RunSeconds(1.5f);
    EXPECT_EQ(d->node().anchoredPosition, Pos({2, 2}));
}

TEST_F(BoardTouchTest, TouchStartResetsTheIdleTime) {
    // The press must not fall inside a settle, when touches are ignored and the idle time would
    // not be reset.
    Settle();
    panel->emptyTouchTime = 20;
    MousePress(Pos({3, 3}));
    EXPECT_EQ(panel->emptyTouchTime, 0);
    // The start of the touch is stamped from the unscaled clock, so a changed time scale does not
    // affect it.
    EXPECT_FLOAT_EQ(game->touchTime, static_cast<float>(rt->clock().unscaledTime()));
}

}  // namespace
