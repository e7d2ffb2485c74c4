// Leaving a panel: NextPanel and NextFunction deferred to the end of the frame for panels with an
// animation controller and at once for the others, the isEnd lock, and the back-key listener.
#include "ScreenFixture.h"
#include "services/ads/AdPlaceholder.h"

namespace {

// Uses the result and revive screens as panels with an animation controller and the game screen as
// the one without, so both ways of leaving are covered on the real scene.
class PanelSwitchTest : public ScreenFixture {
  protected:
    // The result screen shown on its own, not after a game: nothing is counted up.
    void ShowPassAlone() {
        // With no previous panel the result screen does not take itself for the end of a game, so
        // it starts unlocked and NextPanel works at once.
        ui->prePanel = nullptr;
        panel->node().SetActive(false);
        pass->node().SetActive(true);
        ASSERT_FALSE(pass->isEnd);
    }
};

TEST_F(PanelSwitchTest, AnimatedPanelSwitchesOnceAtTheEndOfTheFrame) {
    ShowPassAlone();
    ASSERT_TRUE(pass->switchAnim);
    // Locks the panel and records it as the previous one right away, while hiding it and showing
    // the next wait for the end of the frame.
    pass->NextPanel(&panel->node());
    EXPECT_TRUE(pass->isEnd);
    EXPECT_EQ(ui->prePanel, pass);
    // A second tap in the same frame finds the lock.
    pass->NextPanel(&revive->node());
    bool drawnBeforeSwitch = false;
    // The callback runs while the frame is drawn, which is the one moment that separates the
    // request from the switch.
    rt->RunFrame(kFrame, [&] { drawnBeforeSwitch = Shown(pass) && !Shown(panel); });
    EXPECT_TRUE(drawnBeforeSwitch) << "the frame is drawn before the switch";
    EXPECT_FALSE(Shown(pass));
    EXPECT_TRUE(Shown(panel));
    EXPECT_FALSE(Shown(revive)) << "the second request was ignored";
    EXPECT_EQ(ui->curMainPanel, panel);
    EXPECT_FALSE(pass->isEnd) << "hiding clears the lock";
}

TEST_F(PanelSwitchTest, PanelWithoutAnimationSwitchesAtOnce) {
    ASSERT_FALSE(panel->switchAnim);
    // Cleared so that a write by the immediate switch would be noticed.
    ui->curMainPanel = nullptr;
    panel->NextPanel(&pass->node());
    EXPECT_FALSE(Shown(panel));
    EXPECT_TRUE(Shown(pass));
    EXPECT_EQ(ui->prePanel, panel);
    EXPECT_EQ(ui->curMainPanel, nullptr) << "only the deferred switch records the shown panel";
}

TEST_F(PanelSwitchTest, NextFunctionRunsItsActionOnceAtTheEndOfTheFrame) {
    revive->node().SetActive(true);
    ASSERT_TRUE(revive->switchAnim);
    int first = 0, second = 0;
    revive->NextFunction([&] { ++first; });
    // Finds the panel locked by the first call, so this action is dropped, not queued.
    revive->NextFunction([&] { ++second; });
    EXPECT_TRUE(revive->isEnd);
    // Starts at -1, so a callback that never ran is not mistaken for the expected 0.
    int seenWhileDrawing = -1;
    rt->RunFrame(kFrame, [&] { seenWhileDrawing = first; });
    EXPECT_EQ(seenWhileDrawing, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(revive->nextFunction) << "cleared after it ran";
    Frames(3);
    EXPECT_EQ(first, 1);
    // The action did not hide the panel: it stays locked until it is hidden or shown again.
    EXPECT_TRUE(revive->isEnd);
    // Neither the action nor the frames release the lock, so the panel is hidden and shown to
    // clear it.
    revive->node().SetActive(false);
    revive->node().SetActive(true);
    EXPECT_FALSE(revive->isEnd);
}

TEST_F(PanelSwitchTest, NextFunctionWithoutAnimationRunsAtOnce) {
    int ran = 0;
    panel->NextFunction([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    panel->NextFunction([&] { ++ran; });
    EXPECT_EQ(ran, 1) << "locked";
    // Released by hand because the panel was never hidden. Without this the next call would meet
    // the old lock and prove nothing about an empty action.
    panel->isEnd = false;
    panel->NextFunction(nullptr);
    EXPECT_TRUE(panel->isEnd) << "no action only locks";
}

TEST_F(PanelSwitchTest, BackKeyReachesTheHandlersSubscribedWhenItWentDown) {
    KeyBoardListener& kbl = *ui->kbl;
    std::vector<std::string> calls;
    // Declared before the handler that captures it by reference, so it is destroyed after that
    // handler's subscription.
    engine::Subscription late;
    engine::Subscription a = kbl.onBackKeyEvent.Add([&] {
        calls.push_back("a");
        // Subscribes during the first press, while the handlers are being called. The new handler
        // must miss that press and get the second one. The test on late keeps the second press
        // from subscribing again.
        if (!late) late = kbl.onBackKeyEvent.Add([&] { calls.push_back("late"); });
    });
    engine::Subscription b = kbl.onBackKeyEvent.Add([&] { calls.push_back("b"); });
    Frames(2);
    EXPECT_TRUE(calls.empty()) << "no press, no call";
    BackKey();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    BackKey();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "late"}));
}

TEST_F(PanelSwitchTest, BackKeyWaitsWhileAnAdPlaysOverTheScreens) {
    int calls = 0;
    engine::Subscription sub = ui->kbl->onBackKeyEvent.Add([&] { ++calls; });
    // The flag is kept beside the result because a zero-initialised result alone does not tell
    // whether the callback was called.
    ads::AdShowResult result{};
    bool ended = false;
    ads::AdPlaceholder* ad = ads::AdPlaceholder::Open(3, [&](ads::AdShowResult r) {
        result = r;
        ended = true;
    });
    ASSERT_NE(ad, nullptr);
    BackKey();
    EXPECT_EQ(calls, 0) << "the key went past the playing video";
    EXPECT_FALSE(ended) << "the key does not end the video either";
    // 240 frames, enough for the ad opened with 3 to run to its end by itself.
    Frames(4 * 60);
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, ads::AdShowResult::Finished);
    BackKey();
    EXPECT_EQ(calls, 1) << "once the video is gone the key reaches the screens again";
}

}  // namespace
