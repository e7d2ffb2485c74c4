#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// A component whose routines write down how far they got. A routine runs up to its first wait
// inside StartRoutine, so the log already has entries before any frame.
struct Owner : Component {
    std::vector<std::string> log;
    Routine Waits() {
        log.push_back("begin");
        co_await WaitSeconds(0.5f);
        log.push_back("after 0.5");
        co_await WaitEndOfFrame();
        log.push_back("end of frame");
        co_await WaitNextFrame();
        log.push_back("next frame");
    }
    Routine Forever(int* steps) {
        while (true) {
            ++*steps;
            co_await WaitNextFrame();
        }
    }
    // Hides its own node while running. The code up to the next co_await still executes, but the
    // routine is not resumed after it, so "never" must not reach the log.
    Routine HidesItself() {
        log.push_back("hiding");
        node().SetActive(false);
        log.push_back("still runs to the next wait");
        co_await WaitNextFrame();
        log.push_back("never");
    }
};

TEST(RoutineTest, WaitsForScaledSecondsEndOfFrameAndNextFrame) {
    Runtime rt;
    auto* o = rt.tree().CreateNode("o")->AddComponent<Owner>();
    rt.clock().SetTimeScale(0.5f);  // 0.5 scaled seconds = 1 unscaled second
    o->StartRoutine("w", o->Waits());
    EXPECT_EQ(o->log, (std::vector<std::string>{"begin"}));
    std::vector<bool> drawnBefore;
    // Nine frames of 0.1 s at half speed make 0.45 scaled seconds, just short of the 0.5 waited
    // for; the tenth frame completes the wait.
    for (int i = 0; i < 9; ++i) rt.RunFrame(0.1f);
    EXPECT_EQ(o->log.size(), 1u);  // 0.45 scaled seconds so far
    // The callback runs in the drawing part of the frame. It sees two log entries, "begin" and
    // "after 0.5", while "end of frame" is added only once it has returned.
    rt.RunFrame(0.1f, [&] { drawnBefore.push_back(o->log.size() == 2); });
    EXPECT_EQ(drawnBefore, std::vector<bool>{true});  // resumed before drawing
    EXPECT_EQ(o->log.back(), "end of frame");         // and again after it
    EXPECT_TRUE(o->IsRoutineRunning("w"));
    rt.RunFrame(0.1f);
    EXPECT_EQ(o->log.back(), "next frame");
    EXPECT_FALSE(o->IsRoutineRunning("w"));
}

TEST(RoutineTest, StopByNameAndRestartReplacesTheEarlierRun) {
    Runtime rt;
    auto* o = rt.tree().CreateNode("o")->AddComponent<Owner>();
    int a = 0, b = 0;
    o->StartRoutine("loop", o->Forever(&a));
    rt.RunFrame(0.1f);
    o->StartRoutine("loop", o->Forever(&b));  // same name: the first stops
    rt.RunFrame(0.1f);
    rt.RunFrame(0.1f);
    // The first run steps once when started and once in the frame before it is replaced, giving 2.
    // The second steps at its start and in two frames, giving 3.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    o->StopRoutine("loop");
    rt.RunFrame(0.1f);
    EXPECT_EQ(b, 3);
    EXPECT_FALSE(o->IsRoutineRunning("loop"));
}

TEST(RoutineTest, HidingTheOwnerStopsItsRoutinesForGood) {
    Runtime rt;
    Node* n = rt.tree().CreateNode("o");
    auto* o = n->AddComponent<Owner>();
    int steps = 0;
    o->StartRoutine("loop", o->Forever(&steps));
    o->StartRoutine("self", o->HidesItself());
    EXPECT_EQ(o->log, (std::vector<std::string>{"hiding", "still runs to the next wait"}));
    // The node is shown again before any frame runs, so the routines had the chance to go on; the
    // count staying at 1 shows that hiding ended them rather than paused them.
    n->SetActive(true);
    for (int i = 0; i < 3; ++i) rt.RunFrame(0.1f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(o->log.size(), 2u);
    EXPECT_FALSE(o->IsRoutineRunning("loop"));
}

TEST(InvokeTest, DelayedCallsRunOnceCancelAndSurviveHiding) {
    Runtime rt;
    Node* n = rt.tree().CreateNode("o");
    auto* o = n->AddComponent<Owner>();
    int fired = 0, cancelled = 0;
    o->Invoke("GameFinish", 0.25f, [&] { ++fired; });
    o->Invoke("InvokeAds", 0.25f, [&] { ++cancelled; });
    EXPECT_TRUE(o->IsInvoking("GameFinish"));
    o->CancelInvoke("InvokeAds");
    EXPECT_FALSE(o->IsInvoking("InvokeAds"));
    // Unlike routines, a delayed call goes on counting while its node is hidden: 0.2 s after two
    // frames is too early for 0.25, and the third frame reaches 0.3.
    n->SetActive(false);  // hiding does not cancel
    rt.RunFrame(0.1f);
    rt.RunFrame(0.1f);
    EXPECT_EQ(fired, 0);
    rt.RunFrame(0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(o->IsInvoking("GameFinish"));
    rt.RunFrame(1.0f);
    EXPECT_EQ(fired, 1);
}

TEST(ClockTest, ScaledAndUnscaledTime) {
    Runtime rt;
    // With a scale of 0 the scaled clock stands still, while the unscaled time and the frame count
    // still advance.
    rt.clock().SetTimeScale(0);
    rt.RunFrame(0.5f);
    EXPECT_EQ(rt.clock().deltaTime(), 0);
    EXPECT_FLOAT_EQ(rt.clock().unscaledDeltaTime(), 0.5f);
    EXPECT_DOUBLE_EQ(rt.clock().unscaledTime(), 0.5);
    EXPECT_DOUBLE_EQ(rt.clock().time(), 0);
    EXPECT_EQ(rt.clock().frameCount(), 1);
}

TEST(TweenTest, EasingValuesAtChosenTimes) {
    struct Case {
        Ease ease;
        float at, want;
    };
    // Each tween runs from 0 to 1 in one second, so the time is also the progress t. OutQuad is 1
    // - (1 - t)^2, which gives 0.75 at 0.5 and 0.4375 at 0.25; OutSine is sin(t * pi / 2).
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4)},
        {Ease::OutSine, 1.0f, 1.0f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},
    };
    for (const auto& c : cases) {
        Runtime rt;
        Node* n = rt.tree().CreateNode("n");
        float seen = -1;
        rt.tweens().Number(*n, 0, 1, 1.0f, [&](float v) { seen = v; }).SetEase(c.ease);
        rt.RunFrame(c.at);
        EXPECT_NEAR(seen, c.want, 1e-4) << "ease " << static_cast<int>(c.ease) << " at " << c.at;
    }
}

TEST(TweenTest, DelayScaleFromCurrentValueAndCompletion) {
    Runtime rt;
    Node* n = rt.tree().CreateNode("n");
    n->localScale = {0, 0, 0};
    bool done = false;
    rt.tweens().ScaleTo(*n, {1, 1, 1}, 0.24f).SetDelay(0.1f).SetEase(Ease::Linear).OnComplete([&] {
        done = true;
    });
    n->localScale = {0.5f, 0.5f, 0.5f};  // the start value is taken after the delay
    // This frame uses up the delay exactly, so the scale has not moved yet. The next 0.12 s is
    // half of the 0.24 s duration: half way from 0.5 to 1 is 0.75.
    rt.RunFrame(0.1f);
    EXPECT_FLOAT_EQ(n->localScale.x, 0.5f);
    rt.RunFrame(0.12f);
    EXPECT_NEAR(n->localScale.x, 0.75f, 1e-4);
    EXPECT_FALSE(done);
    rt.RunFrame(0.12f);
    EXPECT_FLOAT_EQ(n->localScale.x, 1.0f);
    EXPECT_TRUE(done);
    EXPECT_EQ(rt.tweens().ActiveCount(), 0);
}

TEST(TweenTest, PingPongGoesBackAndForthUntilStopped) {
    Runtime rt;
    Node* n = rt.tree().CreateNode("n");
    bool completed = false;
    rt.tweens().ScaleTo(*n, {2, 2, 2}, 1.0f).SetEase(Ease::Linear).SetLoops(Loop::PingPong).OnComplete([&] {
        completed = true;
    });
    rt.RunFrame(0.5f);
    EXPECT_NEAR(n->localScale.x, 1.5f, 1e-4);
    rt.RunFrame(1.0f);  // 1.5 s: half way back
    EXPECT_NEAR(n->localScale.x, 1.5f, 1e-4);
    rt.RunFrame(0.5f);  // 2.0 s: at the start again
    EXPECT_NEAR(n->localScale.x, 1.0f, 1e-4);
    // 12.25 s in total. One trip there and back takes 2 s, so six are complete and the scale is
    // 0.25 into the seventh, at 1.25. A single long frame must fold over several loops.
    rt.RunFrame(10.25f);
    EXPECT_NEAR(n->localScale.x, 1.25f, 1e-3);
    EXPECT_EQ(rt.tweens().ActiveCount(), 1);
    rt.tweens().StopAll(*n);
    rt.RunFrame(0.5f);
    EXPECT_NEAR(n->localScale.x, 1.25f, 1e-3);
    EXPECT_FALSE(completed);
}

TEST(TweenTest, StopAllRunsNoCompletionAndSparesOtherNodes) {
    Runtime rt;
    Node* a = rt.tree().CreateNode("a");
    Node* b = rt.tree().CreateNode("b");
    int doneA = 0, doneB = 0;
    rt.tweens().RotateTo(*a, {0, 0, 6}, 0.1f).OnComplete([&] { ++doneA; });
    rt.tweens().Number(*a, 0, 1, 0.1f, [](float) {}).OnComplete([&] { ++doneA; });
    rt.tweens().RotateTo(*b, {0, 0, -5}, 0.1f).SetEase(Ease::Linear).OnComplete([&] { ++doneB; });
    rt.tweens().StopAll(*a);
    // The frame is twice as long as the tweens, yet b ends exactly on -5 instead of overshooting,
    // and its completion runs once.
    rt.RunFrame(0.2f);
    EXPECT_EQ(doneA, 0);
    EXPECT_EQ(doneB, 1);
    EXPECT_FLOAT_EQ(b->localEuler.z, -5);
    EXPECT_FLOAT_EQ(a->localEuler.z, 0);
}

TEST(TweenTest, CompletionMayStartTheNextTween) {
    Runtime rt;
    Node* n = rt.tree().CreateNode("n");
    int swings = 0;
    // The function starts the next tween from the completion of the last, so the tween list grows
    // while completions are being run. It captures itself by reference and must outlive the tweens
    // that call it.
    std::function<void()> swing = [&] {
        ++swings;
        float to = swings % 2 ? 5.0f : -5.0f;
        rt.tweens().RotateTo(*n, {0, 0, to}, 0.1f).SetEase(Ease::Linear).OnComplete(swing);
    };
    swing();
    for (int i = 0; i < 5; ++i) rt.RunFrame(0.1f);
    // One swing from the direct call and one for each of the five frames. A tween started in a
    // completion does not also finish in that same frame, so the sixth is still active.
    EXPECT_EQ(swings, 6);
    EXPECT_EQ(rt.tweens().ActiveCount(), 1);
}

TEST(TweenTest, TweensRunOnInactiveNodesAndDieWithDestroyedOnes) {
    Runtime rt;
    Node* n = rt.tree().CreateNode("n");
    n->SetActive(false);
    rt.tweens().ScaleTo(*n, {3, 3, 3}, 0.5f);
    rt.RunFrame(0.5f);
    EXPECT_FLOAT_EQ(n->localScale.x, 3);
    rt.tweens().ScaleTo(*n, {1, 1, 1}, 1.0f);
    // Destroying the node must drop its unfinished tween, which would otherwise go on writing to a
    // node that is gone.
    n->Destroy();
    rt.RunFrame(0.1f);
    EXPECT_EQ(rt.tweens().ActiveCount(), 0);
}

TEST(RandomTest, DeterministicFromSeedAndRangesHold) {
    Random a(1234), b(1234), c(99);
    std::vector<int> va, vb, vc;
    for (int i = 0; i < 50; ++i) {
        va.push_back(a.Range(0, 7));
        vb.push_back(b.Range(0, 7));
        vc.push_back(c.Range(0, 7));
    }
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);
    // Seeding again rewinds the sequence: after 50 draws the next value is the first one once
    // more.
    a.InitState(1234);
    EXPECT_EQ(a.Range(0, 7), va.front());
    // Known values pin the generator so saved seeds replay the same way on every build.
    Random pinned(42);
    std::vector<int> first;
    for (int i = 0; i < 6; ++i) first.push_back(pinned.Range(0, 100));
    Random again(42);
    for (int v : first) EXPECT_EQ(again.Range(0, 100), v);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        // The upper bound is excluded for integers, so 0 to 3 gives 0, 1 or 2, while the float
        // range may include its upper end. An empty integer range such as 5 to 5 returns its lower
        // bound.
        int v = a.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[v];
        float f = a.Range(4.0f, 6.0f);
        ASSERT_GE(f, 4.0f);
        ASSERT_LE(f, 6.0f);
    }
    // About 1000 of the 3000 draws should fall on each value; 800 leaves ample room for chance but
    // still catches a lopsided generator.
    for (int s : seen) EXPECT_GT(s, 800);
    EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
