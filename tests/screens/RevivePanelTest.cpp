// The revive offer: its 10-second countdown, declining it, and the rewarded video watched,
// skipped, unavailable or finished too late.
#include "ScreenFixture.h"

namespace {

class RevivePanelTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A finished board of distinct levels: the revive sorts it.
        Place({});
        EndGame();
        // RunUntil tests the condition before each frame and stops as soon as it holds, so the
        // countdown has hardly begun when a test takes over.
        ASSERT_TRUE(RunUntil([&] { return Shown(revive); }, 1.0f));
    }
    std::string Count() const { return Text(revive->labCount); }
    // All three screens are checked, so a switch that shows the result but leaves the offer or the
    // game screen up does not count.
    bool AtResult() const { return Shown(pass) && !Shown(revive) && !Shown(panel); }
};

TEST_F(RevivePanelTest, CountsDownTenSecondsThenLeadsSilentlyToTheResult) {
    EXPECT_EQ(Count(), "10");
    EXPECT_EQ(revive->imgVideo->GetComponent<engine::Picture>()->sprite, revive->spVideoStatus.front());
    const int clicks = Plays("btn");
    struct Mark {
        float at;  // seconds since the offer appeared
        const char* shown;
    };
    // The label is the remaining time rounded to the nearest second: at 0.4 s there are 9.6 s
    // left, shown as 10, and at 0.6 s there are 9.4 s left, shown as 9. So 0 stands for the last
    // half second while the offer is still open.
    const Mark marks[] = {{0.4f, "10"}, {0.6f, "9"}, {5.0f, "5"}, {9.4f, "1"}, {9.6f, "0"}, {9.95f, "0"}};
    float t = 0;
    for (const auto& m : marks) {
        // The marks count from the start of the offer, so only the difference is run: from 0.4 to
        // 0.6 that is 0.2 s.
        RunSeconds(m.at - t);
        t = m.at;
        EXPECT_EQ(Count(), m.shown) << "at " << m.at << " s";
        EXPECT_TRUE(Shown(revive));
    }
    RunSeconds(0.1f);
    EXPECT_TRUE(AtResult());
    EXPECT_EQ(Plays("btn"), clicks) << "no button sound when the time runs out";
}

TEST_F(RevivePanelTest, DecliningByHandLeadsToTheResultWithTheButtonSound) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        if (backKey) {
            Start();
            Place({});
            EndGame();
            ASSERT_TRUE(RunUntil([&] { return Shown(revive); }, 1.0f));
        }
        const int clicks = Plays("btn");
        if (backKey) {
            BackKey();
        } else {
            Click(Under(revive, "window/closeBtn"));
        }
        RunSeconds(0.05f);
        EXPECT_TRUE(AtResult());
        EXPECT_EQ(Plays("btn"), clicks + 1);
        EXPECT_EQ(game->state.status, PLAYSTATUS::STOP);
    }
}

TEST_F(RevivePanelTest, TwoClosesInOneFrameLeaveOnce) {
    const int clicks = Plays("btn");
    // The three calls come with no frame between them, so the panel is still shown for the second
    // and third; what makes them do nothing must be its own note that it is leaving.
    revive->OnClose(true);
    revive->OnClose(true);
    revive->OnRevive();
    EXPECT_TRUE(Shown(revive)) << "the switch waits for the end of the frame";
    rt->RunFrame(kFrame);
    EXPECT_TRUE(AtResult());
    EXPECT_EQ(Plays("btn"), clicks + 1);
    EXPECT_EQ(OpenVideo(), nullptr) << "no video asked for once leaving";
}

TEST_F(RevivePanelTest, WatchedVideoRevivesTheBoardAndPlayGoesOn) {
    int best = 0;
    for (auto& column : game->dots)
        for (Dot* d : column) best = std::max(best, d->numberLevel);
    Click(Under(revive, "window/videoBtn"));
    ads::AdPlaceholder* video = OpenVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->video());
    RunSeconds(2.9f);
    EXPECT_TRUE(Shown(revive)) << "still playing";
    ASSERT_TRUE(RunUntil([&] { return !Shown(revive); }, 0.3f));
    EXPECT_TRUE(Shown(panel));
    EXPECT_FALSE(Shown(pass));
    EXPECT_FALSE(panel->isEnd) << "the game screen takes its buttons again";
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
    EXPECT_EQ(At(0, 0)->numberLevel, best) << "the tiles were sorted";
}

TEST_F(RevivePanelTest, SkippedVideoLeadsToTheResultAtOnce) {
    Click(Under(revive, "window/videoBtn"));
    ASSERT_NE(OpenVideo(), nullptr);
    Click(OpenVideo()->node().FindDeep("Skip"));
    RunSeconds(0.05f);
    EXPECT_TRUE(AtResult());
    EXPECT_EQ(game->state.status, PLAYSTATUS::STOP);
}

TEST_F(RevivePanelTest, WithoutAReadyVideoTheButtonDoesNothingAndTheCountdownGoesOn) {
    ads::AdSdks::InstallStandIn({false, 3.0f});
    Click(Under(revive, "window/videoBtn"));
    EXPECT_EQ(OpenVideo(), nullptr);
    EXPECT_TRUE(Shown(revive));
    // A press without a video must not mark the panel as leaving, or the countdown could no longer
    // lead to the result.
    EXPECT_FALSE(revive->isEnd);
    ASSERT_TRUE(RunUntil([&] { return AtResult(); }, 10.5f));
}

TEST_F(RevivePanelTest, VideoEndingAfterTheOfferRanOutChangesNothing) {
    RunSeconds(8.0f);
    Click(Under(revive, "window/videoBtn"));
    ASSERT_NE(OpenVideo(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return AtResult(); }, 2.5f)) << "the countdown runs during the video";
    ASSERT_TRUE(RunUntil([&] { return OpenVideo() == nullptr; }, 2.0f));
    RunSeconds(0.2f);
    EXPECT_TRUE(AtResult());
    EXPECT_EQ(game->state.status, PLAYSTATUS::STOP) << "no revive on the result screen";
}

}  // namespace
