// The game screen's side of the board: score keeping and its roll, play time text, the
// interstitial request, the guide hand, the lock at the end; and the random re-seed.
#include <limits>

#include "BoardFixture.h"
#include "persistence/Storage.h"
#include "services/BridgeLog.h"
#include "services/Localization.h"
#include "services/ads/TarvelAdsInstance.h"

using engine::Vec2;

namespace {

// Boots the scene before each test, so the panel, the board and the ad bridge are live together.
// Many tests write the panel's or GameUser's fields directly and then run frames to see what the
// panel makes of them.
class GamePanelTest : public BoardFixture {
  protected:
    void SetUp() override { Boot(); }
};

TEST(GamePanelText, ScoreFormat) {
    struct Case {
        int64_t score;
        const char* text;
    };
    // Commas group the digits only, so the minus sign never counts as one: -12345 becomes -12,345.
    const Case cases[] = {{0, "0"},           {999, "999"},           {1000, "1,000"},
                          {65536, "65,536"},  {1234567, "1,234,567"}, {-4, "-4"},
                          {-12345, "-12,345"}};
    for (const auto& c : cases) EXPECT_EQ(GamePanel::FormatScore(c.score), c.text);
}

TEST(GamePanelText, PlayTime) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are cut off, not rounded, so 59.9 stays at 00:59. Minutes do not carry into hours:
    // 6000 s is 100:00.
    const Case cases[] = {{0, "00:00"},   {59.9f, "00:59"}, {60, "01:00"},   {75.9f, "01:15"},
                          {600, "10:00"}, {3599, "59:59"},  {6000, "100:00"}};
    for (const auto& c : cases) EXPECT_EQ(GamePanel::PlayTimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(GamePanelTest, ShownScoreRollsTowardTheScore) {
    const std::vector<int64_t> up = {20, 36, 48, 58, 66, 72, 77, 81, 84, 87, 89, 91, 100};
    const std::vector<int64_t> down = {80, 64, 52, 42, 34, 28, 23, 19, 16, 13, 11, 9, 0};
    panel->nowScore = 0;
    panel->board().score = 0;
    panel->AddScore(100);
    for (int64_t shown : up) {
        rt->RunFrame(kFrame);
        EXPECT_EQ(panel->nowScore, shown);
    }
    EXPECT_EQ(panel->labNow->GetComponent<engine::Label>()->text, "100");
    panel->AddScore(-100);
    for (int64_t shown : down) {
        rt->RunFrame(kFrame);
        EXPECT_EQ(panel->nowScore, shown);
    }
}

TEST_F(GamePanelTest, ScoreHoldsAtTheEndsOfItsRange) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* name;
        int64_t restored;
        std::vector<int64_t> added;
        int64_t score;
    };
    const Case cases[] = {
        {"points past the largest score", kMax - 5, {8}, kMax},
        {"the largest points on a large saved score", int64_t{1} << 53, {kMax}, kMax},
        {"an undone merge past the smallest score", kMin + 5, {-8}, kMin},
        {"from the smallest score to the largest", kMin, {kMax, kMax}, kMax - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameUser::Instance->lastRecord = c.restored;
        panel->UpdateLevel();
        for (int64_t points : c.added) {
            panel->AddScore(points);
            rt->RunFrame(kFrame);
        }
        EXPECT_EQ(panel->targetScore(), c.score);
        RunSeconds(5);
        EXPECT_EQ(panel->nowScore, c.score) << "the shown score lands on the score";
    }

    // Two top tiles merged on a large saved score: the merge's points are held at the largest.
    GameUser::Instance->lastRecord = int64_t{1} << 53;
    panel->UpdateLevel();
    Place({{{2, 2}, HexBoard::kMaxLevel}, {{2, 3}, HexBoard::kMaxLevel}});
    DragAndRelease({{2, 2}, {2, 3}});
    EXPECT_EQ(panel->targetScore(), kMax);
}

TEST_F(GamePanelTest, PlayTimeRunsOnlyWhileTheBoardRuns) {
    panel->board().playTime = 0;
    RunSeconds(1.0f);
    EXPECT_NEAR(panel->costTim(), 1.0f, 0.02f);
    EXPECT_EQ(panel->labCostTim->GetComponent<engine::Label>()->text, "00:01");
    game->state.status = PLAYSTATUS::STOP;
    RunSeconds(1.0f);
    EXPECT_NEAR(panel->costTim(), 1.0f, 0.02f);
}

TEST_F(GamePanelTest, ShowingTheScreenRestoresTheSavedGame) {
    GameUser::Instance->lastRecord = 1234;
    GameUser::Instance->lastTime = 75.5f;
    panel->UpdateLevel();
    EXPECT_EQ(panel->targetScore(), 1234);
    EXPECT_EQ(panel->nowScore, 1234);
    EXPECT_EQ(panel->labNow->GetComponent<engine::Label>()->text, "1,234");
    EXPECT_FLOAT_EQ(panel->costTim(), 75.5f);
    EXPECT_EQ(panel->labCostTim->GetComponent<engine::Label>()->text, "01:15");
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
}

TEST_F(GamePanelTest, GoingToTheBackgroundSavesTheRunningGameOnly) {
    Settle();
    panel->board().score = 4321;
    panel->board().playTime = 12.0f;
    rt->tree().SetApplicationPaused(true);
    rt->tree().SetApplicationPaused(false);
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(GameUser::Instance->lastRecord, 4321);
    EXPECT_FLOAT_EQ(GameUser::Instance->lastTime, 12.0f);
    ASSERT_EQ(GameUser::Instance->lastGames.size(), static_cast<size_t>(game->cellSizeX * game->cellSizeY));
    EXPECT_EQ(GameUser::Instance->lastGames[1], At(0, 1)->numberLevel);

    // A stopped board (pause screen, game over) is not saved again.
    GameUser::Instance->ClearLastGameData();
    GameUser::Save();
    game->state.status = PLAYSTATUS::STOP;
    rt->tree().SetApplicationPaused(true);
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_TRUE(GameUser::Instance->lastGames.empty());
}

TEST_F(GamePanelTest, ShowingTheScreenTranslatesLabelsNamedByAKey) {
    ASSERT_TRUE(Localization::instance->switchLang(static_cast<int32_t>(Localization::FR)));
    panel->node().SetActive(false);
    panel->node().SetActive(true);
    panel->txtGuide->SetActive(true);
    EXPECT_EQ(panel->txtGuide->GetComponent<engine::Label>()->text,
              Localization::instance->getLocalString("txtGuide", "-"));
    EXPECT_NE(panel->txtGuide->GetComponent<engine::Label>()->text.find("nombres"), std::string::npos);
    // The score label has no row: it keeps its text.
    EXPECT_EQ(panel->labNow->GetComponent<engine::Label>()->text,
              GamePanel::FormatScore(panel->targetScore()));
    // The no-video popup is hidden then, and translated all the same.
    ASSERT_TRUE(panel->noAdsPopup);
    EXPECT_FALSE(panel->noAdsPopup->activeSelf());
    EXPECT_EQ(panel->noAdsPopup->Find("window/txtNoVideo")->GetComponent<engine::Label>()->text,
              Localization::instance->getLocalString("txtNoVideo", "-"));
    EXPECT_NE(panel->noAdsPopup->Find("window/txtNoVideo")->GetComponent<engine::Label>()->text.find("vidéo"),
              std::string::npos);
    Localization::instance->switchLang(static_cast<int32_t>(Localization::EN));
}

TEST_F(GamePanelTest, BarsSitFlushAgainstTheBoard) {
    float h = game->node().Size().y;
    // Half the board plus half the bar puts the bar's centre where its inner edge meets the
    // board's edge, with neither gap nor overlap. The bottom bar mirrors this.
    EXPECT_FLOAT_EQ(panel->topRect->anchoredPosition.y, h / 2 + panel->topRect->Size().y / 2);
    EXPECT_FLOAT_EQ(panel->bottomRect->anchoredPosition.y, -h / 2 - panel->bottomRect->Size().y / 2);
}

// The screen draws the tip counts the ad controller publishes: in black, and a used-up tip shows
// the video badge in place of its count only while a video is ready.
TEST_F(GamePanelTest, TipCountsAndVideoBadgesFollowWhatTheAdControllerPublishes) {
    Base* base = Base::_instance;
    ASSERT_NE(base, nullptr);
    struct Case {
        bool videoReady;
        bool badgeShown, countShown;  // on the used-up light tip
    } const cases[] = {{true, true, false}, {false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.videoReady ? "a video is ready" : "no video");
        Base::TipBadges b;
        b.counts[0] = 4;
        b.counts[1] = 0;
        b.counts[2] = 12;
        b.videoReady = c.videoReady;
        base->onTipBadges(b);
        engine::Node* counts[3] = {panel->removeCount, panel->lightCount, panel->undoCount};
        const char* texts[3] = {"4", "0", "12"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(counts[i], nullptr);
            auto* label = counts[i]->GetComponent<engine::Label>();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text, texts[i]);
            EXPECT_EQ(label->color, (engine::Color{0, 0, 0, 1}));
        }
        EXPECT_EQ(panel->lightVideo->activeSelf(), c.badgeShown);
        EXPECT_EQ(panel->lightCount->activeSelf(), c.countShown);
        EXPECT_FALSE(panel->removeVideo->activeSelf()) << "a tip left is counted";
    }
}

TEST_F(GamePanelTest, LaterInterstitialRequestReplacesThePendingOne) {
    TarvelAdsInstance* ads = ui->TAinstance;  // the scene's ad bridge
    ASSERT_NE(ads, nullptr);
    int before = ads->ngsCount;
    // Due at 0.36 s. The second request comes at 0.2 s and moves the due time to 0.56 s, so the
    // count must be unchanged at 0.5 s and one lower at 0.6 s. The counter runs downwards.
    panel->DelayNgs(0.36f);
    RunSeconds(0.2f);
    panel->DelayNgs(0.36f);
    RunSeconds(0.3f);
    EXPECT_EQ(ads->ngsCount, before) << "the first request was replaced";
    RunSeconds(0.1f);
    EXPECT_EQ(ads->ngsCount, before - 1);
    RunSeconds(1.0f);
    EXPECT_EQ(ads->ngsCount, before - 1) << "only one";
}

TEST_F(GamePanelTest, InterstitialWithoutAnAdBridgeDoesNothing) {
    ui->TAinstance = nullptr;
    panel->DelayNgs(0);
    RunSeconds(0.1f);
    // The request has come due and is no longer pending, so it ran and coped with the missing
    // bridge.
    EXPECT_FALSE(panel->IsInvoking("InvokeAds"));
}

TEST_F(GamePanelTest, GuideHandSwapsWithTheScore) {
    panel->UpdateGuideHand(true, {12, -34});
    EXPECT_TRUE(panel->guideHand->activeSelf());
    EXPECT_EQ(panel->guideHand->anchoredPosition, Vec2(12, -34));
    EXPECT_TRUE(panel->txtGuide->activeSelf());
    // The guide text stands in for the score label, so exactly one of the two is visible at a
    // time.
    EXPECT_FALSE(panel->labNow->activeSelf());
    panel->UpdateGuideHand(false, {0, 0});
    EXPECT_FALSE(panel->guideHand->activeSelf());
    EXPECT_FALSE(panel->txtGuide->activeSelf());
    EXPECT_TRUE(panel->labNow->activeSelf());
}

TEST_F(GamePanelTest, BoardFinishLocksTheScreen) {
    EXPECT_FALSE(panel->isEnd);
    game->GameFinish();
    EXPECT_EQ(game->state.status, PLAYSTATUS::STOP);
    EXPECT_TRUE(panel->isEnd);
}

TEST_F(GamePanelTest, RandomStateFromAGivenSeedRepeats) {
    auto draw = [&] {
        std::vector<int> v;
        for (int i = 0; i < 8; ++i) v.push_back(rt->random().Range(0, 1000000));
        return v;
    };
    UIManager::UpdateRandomState(1234);
    auto a = draw();
    UIManager::UpdateRandomState(1234);
    EXPECT_EQ(draw(), a);
    // A seed of -1 asks for a fresh one. Eight draws from a range of a million make a chance match
    // between two sequences practically impossible.
    UIManager::UpdateRandomState(-1);
    auto b = draw();
    UIManager::UpdateRandomState(-1);
    EXPECT_NE(draw(), b) << "a fresh seed each time";
    EXPECT_NE(b, a);
}

TEST_F(GamePanelTest, ScreenRootStartsTheAdBridgeOnce) {
    using com::tarvel::BridgeLog;
    using com::tarvel::TarvelAds;
    // SetUp has already booted once and logged its own start, so the log is emptied to count this
    // boot's start alone.
    BridgeLog::Clear();
    Boot();
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::StartupCommand), 1);
    ASSERT_FALSE(BridgeLog::Entries().empty());
    EXPECT_EQ(BridgeLog::Entries().front().msg, "");
}

TEST_F(GamePanelTest, ScreenRootIsTheTopLevelRectangle) {
    EXPECT_EQ(ui->canvas.get(), &ui->node());
    EXPECT_EQ(ui->ScreenSize(), Vec2(1080, 1920));
}

}  // namespace

namespace {

// Every settled move is in the store at once: a kill after it loses nothing.
TEST_F(GamePanelTest, ASettledMoveIsStoredAtOnce) {
    Place({{{0, 0}, 0}, {{1, 0}, 0}, {{2, 0}, 0}});
    DragAndRelease({{0, 0}, {1, 0}, {2, 0}});
    ASSERT_GT(game->holdTouchTim, 0);
    RunSeconds(game->holdTouchTim + 0.1f);
    ASSERT_EQ(game->holdTouchTim, 0);
    auto stored = GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->lastRecord, panel->targetScore());
    EXPECT_GT(stored->lastRecord, 0);
    EXPECT_EQ(stored->lastGames, game->CellLevels());
}

// The play time counts in double precision: a float stops (or runs fast) after many hours.
TEST_F(GamePanelTest, PlayTimeKeepsCountingAfterManyHours) {
    for (float start : {524288.0f, 300000.0f}) {
        GameUser::Instance->lastTime = start;
        GameUser::Instance->lastRecord = 0;
        GameUser::Instance->lastGames.clear();
        panel->UpdateLevel();
        for (int i = 0; i < 600; ++i) rt->RunFrame(kFrame);
        EXPECT_NEAR(panel->costTim(), start + 10.0, 0.05) << "from " << start;
        panel->SaveGame();
        EXPECT_NEAR(GameUser::Instance->lastTime, start + 10.0f, 0.07f) << "stored rounded, from " << start;
    }
}

}  // namespace
