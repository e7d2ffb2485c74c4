// The result screen: the praise and the best score, the stored result, the reports to the bridges,
// the count-up, what follows it, and the buttons.
#include "ScreenFixture.h"
#include "screens/SettingPanel.h"
#include "services/ads/TarvelAdsInstance.h"

namespace {

using com::tarvel::BridgeLog;
using com::tarvel::TarvelAds;
using com::tarvel::TarvelNative;

class PassPanelTest : public ScreenFixture {
  protected:
    // The constructor runs before SetUp, which starts the scene, so the flag is in place when the
    // scene is built. Rated players get no rating popup that would interfere with these tests.
    PassPanelTest() { alreadyRated = true; }
    // Returns the texts of the matching commands in the order they were sent, so tests can check
    // the content and, by the size, the number.
    std::vector<std::string> Sent(const std::string& bridge, int32_t type) const {
        std::vector<std::string> out;
        for (const auto& e : BridgeLog::Entries())
            if (e.bridge == bridge && e.type == type) out.push_back(e.msg);
        return out;
    }
};

TEST_F(PassPanelTest, PraiseAndBestLineByHowTheScoreComparesWithTheBest) {
    struct Case {
        int64_t best, score;
        bool newBest;
        const char* bestLine;  // when shown
    };
    const Case cases[] = {
        {-1, 0, true, ""},  // the first finished game
        {500, 500, false, "Best: 500"},
        {1000, 1500, true, ""},
        {2000, 1234, false, "Best: 2,000"},
    };
    const std::vector<std::string> newBestPraises = {"AWESOME!", "AMAZING!", "NEW RECORD!"};
    std::set<float> scoreHeights[2];  // where the score stands, without and with the best line
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "best " << c.best << ", score " << c.score);
        Start();
        GameUser::Instance->bestRecord = c.best;
        ToResult(c.score);
        ASSERT_TRUE(Shown(pass));
        const std::string praise = Text(pass->labTitle);
        EXPECT_FALSE(pass->labTitle->activeSelf()) << "the praise waits for the count-up";
        if (c.newBest) {
            EXPECT_NE(std::find(newBestPraises.begin(), newBestPraises.end(), praise), newBestPraises.end())
                << praise;
            EXPECT_FALSE(pass->labBest->activeSelf());
        } else {
            EXPECT_EQ(praise, "WELL PLAYED!");
            EXPECT_TRUE(pass->labBest->activeSelf());
            EXPECT_EQ(Text(pass->labBest), c.bestLine);
        }
        EXPECT_EQ(GameUser::Instance->bestRecord, std::max(c.best, c.score));
        scoreHeights[c.newBest ? 0 : 1].insert(pass->labNow->anchoredPosition.y);
    }
    // Without the best line the score moves down into its room: no gap is left above the button.
    ASSERT_EQ(scoreHeights[0].size(), 1u);
    ASSERT_EQ(scoreHeights[1].size(), 1u);
    EXPECT_LT(*scoreHeights[0].begin(), *scoreHeights[1].begin());
}

TEST_F(PassPanelTest, NewBestPraisesAreDrawnFromTheFirstThree) {
    std::set<std::string> seen;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Start();
        // Fixed seeds make the draw repeatable. Set after Start, so that numbers drawn while the
        // scene is built don't shift it. The twelve seeds together have to reach all three texts,
        // and a fourth text would fail the comparison.
        rt->random().InitState(seed);
        GameUser::Instance->bestRecord = -1;
        ToResult(10);
        seen.insert(Text(pass->labTitle));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"AWESOME!", "AMAZING!", "NEW RECORD!"}));
}

TEST_F(PassPanelTest, ResultIsStoredAndTheFinishedGameForgottenBeforeTheCountUp) {
    Settle();
    panel->board().score = 777;
    panel->board().playTime = 42;
    GameUser::Instance->bestRecord = 100;
    panel->SaveGame();
    GameUser::Instance->isNewGame = false;  // the revive was used
    GameUser::Save();
    ASSERT_FALSE(GameUser::Instance->lastGames.empty());

    ToResult(777);
    ASSERT_TRUE(GameUser::ReadFromLocal());
    const GameUser& stored = *GameUser::Instance;
    EXPECT_EQ(stored.bestRecord, 777);
    EXPECT_TRUE(stored.lastGames.empty());
    EXPECT_EQ(stored.lastRecord, 0);
    EXPECT_EQ(stored.lastTime, 0);
    EXPECT_TRUE(stored.isNewGame) << "the next game may be revived again";
}

TEST_F(PassPanelTest, BestScoreIsReportedToTheBridges) {
    for (bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn ? "logged in" : "not logged in");
        Start();
        // Drops what the start of the scene sent, so the lists below hold the commands of the
        // result alone.
        BridgeLog::Clear();
        InitScript::isLoginGameCenter = loggedIn;
        GameUser::Instance->bestRecord = 9000;
        ToResult(1200);  // not a new best: the record's best is what is sent
        // The pass event goes out whether or not the player is logged in, while the score upload
        // depends on the login flag.
        EXPECT_EQ(Sent("ads", TarvelAds::PassEventCommand),
                  std::vector<std::string>{"{\"event\":\"pass\",\"num\":9000}"});
        std::vector<std::string> uploads = Sent("native", TarvelNative::TN_UPLOADSCORE);
        if (loggedIn) {
            EXPECT_EQ(uploads,
                      std::vector<std::string>{"{\"category\":\"KolvinaBoardBest01\",\"score\":9000}"});
        } else {
            EXPECT_TRUE(uploads.empty());
        }
    }
}

TEST_F(PassPanelTest, ScoreCountsUpOneStepAFrame) {
    struct Case {
        int64_t score;
        std::vector<std::string> firstShown;  // the first values drawn after the pause
        std::string last;
    };
    // The value at frame i is the score times i / 60, rounded down. 59 gives 0, 0.98, 1.97 and
    // 2.95, shown as 0, 0, 1 and 2, and 123456 gives 2057.6 and then 4115.2. Frame 60 shows the
    // score itself.
    const Case cases[] = {
        {600, {"0", "10", "20", "30"}, "600"},
        {59, {"0", "0", "1", "2"}, "59"},
        {123456, {"0", "2,057", "4,115"}, "123,456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        Start();
        ToResult(c.score);
        EXPECT_EQ(Text(pass->labNow), "0");
        EXPECT_TRUE(pass->isEnd);
        // What each drawn frame shows, from the frame the score sound starts.
        std::vector<std::string> drawn;
        std::vector<bool> praised;
        // The sound must not be playing yet, because its start marks index 0 of the recorded
        // frames.
        ASSERT_FALSE(Sounding("sfx_score"));
        bool counting = false;
        for (int frame = 0; frame < 120; ++frame) {
            rt->RunFrame(kFrame, [&] {
                // Once set, the flag stays set, so frames are still recorded after the sound has
                // ended.
                counting = counting || Sounding("sfx_score");
                if (!counting) return;
                drawn.push_back(Text(pass->labNow));
                praised.push_back(pass->labTitle->activeInHierarchy());
            });
        }
        // The checks below read up to index 61, so fewer than 62 recorded frames have to end the
        // test here.
        ASSERT_GE(drawn.size(), 62u);
        for (size_t i = 0; i < c.firstShown.size(); ++i)
            EXPECT_EQ(drawn[i], c.firstShown[i]) << "frame " << i;
        EXPECT_NE(drawn[59], c.last) << "61 values over 61 frames";
        EXPECT_EQ(drawn[60], c.last);
        EXPECT_FALSE(praised[60]) << "the praise follows the last value";
        EXPECT_TRUE(praised[61]);
        // Removes the thousands separators, because the shown texts can't be compared as numbers
        // with them.
        auto value = [](std::string t) {
            t.erase(std::remove(t.begin(), t.end(), ','), t.end());
            return std::stoll(t);
        };
        for (size_t i = 1; i < drawn.size(); ++i)
            EXPECT_LE(value(drawn[i - 1]), value(drawn[i])) << "never counts down, frame " << i;
    }
}

TEST_F(PassPanelTest, ButtonsWaitForTheCountUp) {
    ToResult(600);
    RunSeconds(0.5f);
    EXPECT_TRUE(pass->isEnd);
    EXPECT_FALSE(pass->labTitle->activeSelf());
    // Empties the log before the clicks, so any command found afterwards would come from a button
    // that ignored the lock.
    BridgeLog::Clear();
    Click(Under(pass, "window/shareBtn"));
    Click(Under(pass, "window/goOnBtn"));
    EXPECT_TRUE(BridgeLog::Entries().empty());
    EXPECT_TRUE(Shown(pass));
    FinishCountUp();
    EXPECT_FALSE(pass->isEnd);
    EXPECT_TRUE(pass->labTitle->activeSelf());
    EXPECT_EQ(Text(pass->labNow), "600");
    auto* pop = pass->labTitle->GetComponent<engine::Animator>();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->IsShown()) << "the praise pops in";
}

TEST_F(PassPanelTest, AfterTheCountUpAnInterstitialOnceRatedTheRatingPopupBefore) {
    struct Case {
        bool rated;
        bool popupInScene;
        bool interstitial;
        bool popupShown;
    };
    // A rated player gets the interstitial, an unrated one gets the popup in its place, and an
    // unrated one without a popup in the scene gets neither.
    const Case cases[] = {
        {true, true, true, false}, {false, true, false, true}, {false, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rated " << c.rated << ", popup " << c.popupInScene);
        // Must come before Start, which builds the scene with this flag.
        alreadyRated = c.rated;
        Start();
        // Kept in a local because the scene's reference is cleared for the last case, and the
        // node's state is still checked at the end.
        engine::Node* popup = ui->ratePanel.get();
        ASSERT_NE(popup, nullptr);
        ASSERT_FALSE(popup->activeSelf());
        if (!c.popupInScene) ui->ratePanel = nullptr;
        ToResult(50);
        const int requests = ui->TAinstance->ngsCount;
        // The pause of 0.2 s and then 40 of the 61 frames: well inside the count-up.
        RunSeconds(0.2f + 40 * kFrame);
        EXPECT_EQ(ui->TAinstance->ngsCount, requests) << "nothing during the count-up";
        FinishCountUp();
        // The counter goes down with each request, so one interstitial asked for shows as one
        // less.
        EXPECT_EQ(ui->TAinstance->ngsCount, c.interstitial ? requests - 1 : requests);
        EXPECT_EQ(popup->activeSelf(), c.popupShown);
    }
}

TEST_F(PassPanelTest, BackFromTheSettingsShowsTheSameResultWithoutReplayingIt) {
    SettingPanel* settings = ui->settingPanel;
    ASSERT_NE(settings, nullptr);
    engine::Node* settingsNode = &settings->node();
    rt->prefs().SetInt("rated", 0);
    // Higher than the 4321 reached below, so neither showing of the result may change it.
    GameUser::Instance->bestRecord = 5000;
    ToResult(4321);
    FinishCountUp();
    const std::string praise = Text(pass->labTitle);
    pass->OnSetting();
    Frames(1);
    ASSERT_TRUE(settingsNode->activeSelf());
    ASSERT_FALSE(Shown(pass));

    const int requests = ui->TAinstance->ngsCount;
    // This time the result screen is entered from the settings and not from a finished game. It
    // must show the final number at once, unlocked, with the praise it had before.
    settings->NextPanel(&pass->node());
    Frames(1);  // the switch completes at the end of the frame
    ASSERT_TRUE(Shown(pass));
    EXPECT_FALSE(pass->isEnd) << "no count-up this time";
    EXPECT_EQ(Text(pass->labNow), "4,321");
    EXPECT_EQ(Text(pass->labTitle), praise);
    EXPECT_TRUE(pass->labTitle->activeSelf());
    // A disabled animator leaves the praise standing as it is, whereas after a count-up it is used
    // for the pop.
    EXPECT_FALSE(pass->labTitle->GetComponent<engine::Animator>()->enabled())
        << "the praise does not pop again";
    EXPECT_EQ(ui->TAinstance->ngsCount, requests - 1) << "the interstitial is asked for again";
    EXPECT_EQ(GameUser::Instance->bestRecord, 5000);
}

TEST_F(PassPanelTest, BackKeyGoesToTheMenu) {
    ToResult(10);
    // The back key is tried once the screen is unlocked, as the lock of the count-up holds back
    // its buttons.
    FinishCountUp();
    const int clicks = Plays("btn");
    BackKey();
    Frames(2);
    EXPECT_FALSE(Shown(pass));
    EXPECT_TRUE(Shown(ui->menuPanel));
    EXPECT_EQ(Plays("btn"), clicks + 1);
}

TEST_F(PassPanelTest, ShareSendsTheTextTheLinkAndThePicture) {
    auto bridge = std::make_unique<ScriptedBridge>();
    // Answers the question for the share link and leaves other commands without content. The link
    // must then turn up at the end of the shared text.
    bridge->native = [](int32_t type, const std::string&) {
        return type == TarvelNative::TN_GETSHARELINK ? std::string("https://kolvina.example/get")
                                                     : std::string();
    };
    com::tarvel::BridgePlatform::Install(std::move(bridge));
    ToResult(10);
    FinishCountUp();
    const int clicks = Plays("btn");
    Click(Under(pass, "window/shareBtn"));
    rt->RunFrame(kFrame);
    EXPECT_EQ(Plays("btn"), clicks + 1);
    // The whole message is compared, including the runs of spaces, so any change to its layout has
    // to be made here too. The picture's path lies in the test's own data folder.
    EXPECT_EQ(Sent("native", TarvelNative::TN_SHOWSHARE),
              std::vector<std::string>{
                  "{    \"text\": \"Can you beat my score in Kolvina? https://kolvina.example/get\","
                  "    \"imgPath\": \"" +
                  (data.path() / "CacheData").string() + "/share.png\"}"});
}

TEST_F(PassPanelTest, LeaderboardLogsInOnceThenUploadsAndShows) {
    GameUser::Instance->bestRecord = 300;
    ToResult(250);
    FinishCountUp();
    ui->TAinstance->adData.rankScope = 2;
    ui->gamePanel->board().score = 480;  // larger than the stored best: the upload takes it
    Click(Under(pass, "window/rankBtn"));
    Click(Under(pass, "window/rankBtn"));
    EXPECT_EQ(Sent("native", TarvelNative::TN_LOGIN_GAMECENTER).size(), 1u);
    EXPECT_TRUE(InitScript::isLoginGameCenter);
    const std::string upload = "{\"category\":\"KolvinaBoardBest01\",\"score\":480}";
    EXPECT_EQ(Sent("native", TarvelNative::TN_UPLOADSCORE), (std::vector<std::string>{upload, upload}));
    const std::string show = "{    \"category\": \"KolvinaBoardBest01\",\"timeScope\": 2}";
    EXPECT_EQ(Sent("native", TarvelNative::TN_SHOWRANK), (std::vector<std::string>{show, show}));
}

TEST_F(PassPanelTest, GoOnStartsAFreshGame) {
    Settle();
    panel->board().score = 640;
    panel->board().playTime = 95;
    panel->SaveGame();
    EndGame();
    ASSERT_TRUE(RunUntil([&] { return Shown(revive); }, 1.0f));
    Click(Under(revive, "window/closeBtn"));
    ASSERT_TRUE(RunUntil([&] { return Shown(pass); }, 0.2f));
    FinishCountUp();
    EXPECT_EQ(Text(pass->labNow), "640");

    engine::Node* goOn = Under(pass, "window/goOnBtn");
    engine::Vec2 at = rt->CanvasToScreen(goOn->WorldTransform().Apply({0, 0}));
    rt->input().PressMouse(at);
    rt->RunFrame(kFrame);
    rt->input().ReleaseMouse(at);
    bool drawnOnResult = false;
    rt->RunFrame(kFrame, [&] { drawnOnResult = Shown(pass) && pass->isEnd; });
    EXPECT_TRUE(drawnOnResult) << "locked, and switched at the end of the frame";
    EXPECT_FALSE(Shown(pass));
    EXPECT_TRUE(Shown(panel));
    EXPECT_EQ(ui->curMainPanel, panel);
    EXPECT_EQ(ui->prePanel, pass);
    EXPECT_FALSE(panel->isEnd);
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
    EXPECT_EQ(panel->targetScore(), 0);
    EXPECT_EQ(Text(panel->labNow), "0");
    EXPECT_EQ(Text(panel->labCostTim), "00:00");
    EXPECT_EQ(GameUser::Instance->bestRecord, 640);
    EXPECT_TRUE(GameUser::Instance->isNewGame);
}

}  // namespace
