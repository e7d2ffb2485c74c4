// The game screen at the end of a game: locked, the picture for sharing, then the one revive offer
// of the game or the result screen.
#include <fstream>

#include "ScreenFixture.h"
#include "services/ads/AdsInitScript.h"

namespace {

namespace fs = std::filesystem;

// Adds nothing to ScreenFixture. The tests here end a game with EndGame, then step the frames and
// look at which screen is up, so their waits are chosen to fall just before or just after a
// delayed step.
class EndOfGameTest : public ScreenFixture {};

TEST_F(EndOfGameTest, SharePictureIsCapturedAfterATenthOfASecond) {
    const fs::path folder = data.path() / "CacheData";
    const fs::path picture = folder / "share.png";
    EXPECT_EQ(GamePanel::SharePicturePath(), picture.string());
    EndGame();
    EXPECT_TRUE(panel->isEnd);
    // Still short of the tenth of a second; the next wait brings the total to 0.13 s, just past
    // it.
    RunSeconds(0.08f);
    EXPECT_TRUE(captures.empty());
    RunSeconds(0.05f);
    ASSERT_EQ(captures, std::vector<std::string>{picture.string()});
    EXPECT_TRUE(fs::is_directory(folder)) << "the folder is made for the capture";
}

TEST_F(EndOfGameTest, PictureOfAnEarlierGameIsRemovedFirst) {
    struct Case {
        engine::PlatformKind kind;
        fs::path picture;  // where the capture is to land
        std::string asked;
    };
    const Case cases[] = {
        {engine::PlatformKind::Other, data.path() / "CacheData" / "share.png",
         (data.path() / "CacheData" / "share.png").string()},
        // Phones capture under the bare name into their writable folder.
        {engine::PlatformKind::Android, data.path() / "phone" / "share.png", "share.png"},
    };
    for (const auto& c : cases) {
        rt->platform().kind = c.kind;
        // The folder must exist first: an ofstream fails silently without it, and the check that
        // the picture is gone would then pass with nothing to remove.
        fs::create_directories(c.picture.parent_path());
        std::ofstream(c.picture) << "old";
        captures.clear();
        // Both cases share one game screen, so the lock left by the previous end is lifted by
        // hand.
        panel->isEnd = false;
        EndGame();
        RunSeconds(0.15f);
        EXPECT_EQ(captures, std::vector<std::string>{c.asked});
        EXPECT_FALSE(fs::exists(c.picture)) << "a failed capture leaves no stale picture";
        // At 0.15 s the routine is still waiting to open the next screen; left running, it would
        // carry on into the next case.
        panel->StopRoutine("GoToPassPanel");
    }
}

TEST_F(EndOfGameTest, ReviveIsOfferedOnlyForANewGameWithAVideoReady) {
    struct Case {
        bool isNewGame;
        bool videoReady;
        bool offered;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "new game " << c.isNewGame << ", video " << c.videoReady);
        Start();
        ads::AdSdks::InstallStandIn({c.videoReady, 3.0f});
        GameUser::Instance->isNewGame = c.isNewGame;
        EndGame();
        RunSeconds(0.55f);
        EXPECT_FALSE(Shown(revive));
        EXPECT_FALSE(Shown(pass));
        RunSeconds(0.1f);
        EXPECT_EQ(Shown(revive), c.offered);
        EXPECT_EQ(Shown(pass), !c.offered);
        if (c.offered) {
            EXPECT_TRUE(Shown(panel)) << "the game screen stays beneath the offer";
            EXPECT_TRUE(panel->isEnd) << "and stays locked";
            EXPECT_EQ(game->state.status, PLAYSTATUS::STOP);
            // The offer is used up at once, in the stored record too.
            EXPECT_FALSE(GameUser::Instance->isNewGame);
            ASSERT_TRUE(GameUser::ReadFromLocal());
            EXPECT_FALSE(GameUser::Instance->isNewGame);
        } else {
            EXPECT_FALSE(Shown(panel));
            EXPECT_FALSE(panel->isEnd);
        }
        ads::AdSdks::InstallStandIn({true, 3.0f});
    }
}

TEST_F(EndOfGameTest, ResultScreenAsksForTheEndOfGameAds) {
    ASSERT_NE(AdsInitScript::_instance, nullptr);
    // Starts from another state, so that GameOver below can only come from this end of game.
    AdsInitScript::_instance->GameStatus = GameState::GoToHome;
    // With no video ready there is no revive offer, and the end leads directly to the result.
    ads::AdSdks::InstallStandIn({false, 3.0f});
    EndGame();
    RunSeconds(0.7f);
    ASSERT_TRUE(Shown(pass));
    EXPECT_EQ(AdsInitScript::_instance->gameStatus(), GameState::GameOver);
}

TEST_F(EndOfGameTest, AfterARevivedGameTheNextEndGoesStraightToTheResult) {
    EndGame();
    ASSERT_TRUE(RunUntil([&] { return Shown(revive); }, 1.0f));
    Click(Under(revive, "window/videoBtn"));
    ASSERT_NE(OpenVideo(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return !Shown(revive); }, 4.0f));
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
    EXPECT_FALSE(panel->isEnd);
    EXPECT_FALSE(Shown(pass));

    EndGame();
    RunSeconds(0.7f);
    EXPECT_FALSE(Shown(revive));
    EXPECT_TRUE(Shown(pass));
}

}  // namespace
