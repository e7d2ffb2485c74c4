// Whole games through input only: play to the end, take the revive, play to the end again, see
// the result, and go on to a new game.
#include <algorithm>
#include <random>

#include "ScreenFixture.h"

namespace {

class WholeLoopTest : public ScreenFixture {
  protected:
    WholeLoopTest() { alreadyRated = true; }
    std::mt19937 rng{5};

    // Merges one pair with the mouse; returns its points.
    int64_t Move(const std::vector<CellXY>& chain) {
        int64_t sum = At(chain[0])->number + At(chain[1])->number;
        MousePress(Pos(chain[0]));
        MouseMove(Pos(chain[1]));
        MouseRelease(Pos(chain[1]));
        return sum;
    }

    // Plays with the mouse until the board stops; returns the points earned.
    int64_t PlayToTheEnd() {
        int64_t points = 0;
        PlayPairsToTheEnd(
            rng, [&](const std::vector<CellXY>& pair) { points += Move(pair); }, 200000);
        EXPECT_EQ(game->state.status, PLAYSTATUS::STOP) << "the game did not end";
        return points;
    }
};

TEST_F(WholeLoopTest, GameReviveGameResultAndANewGame) {
    GameUser::Instance->bestRecord = -1;
    int64_t points = PlayToTheEnd();
    EXPECT_GT(points, 0);
    EXPECT_EQ(panel->targetScore(), points);

    // The offer, taken.
    ASSERT_TRUE(RunUntil([&] { return Shown(revive); }, 1.0f));
    Click(Under(revive, "window/videoBtn"));
    ASSERT_TRUE(RunUntil([&] { return !Shown(revive); }, 4.0f));
    ASSERT_EQ(game->state.status, PLAYSTATUS::RUN);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 1.0f));

    // The revived board plays on, keeping the score.
    points += PlayToTheEnd();
    EXPECT_EQ(panel->targetScore(), points);
    ASSERT_TRUE(RunUntil([&] { return Shown(pass); }, 1.0f)) << "no second offer";
    EXPECT_FALSE(Shown(revive));
    FinishCountUp();
    EXPECT_EQ(Text(pass->labNow), GamePanel::FormatScore(points));
    EXPECT_EQ(GameUser::Instance->bestRecord, points);
    EXPECT_FALSE(pass->labBest->activeSelf()) << "a new best";

    // A new game, from the result screen's button.
    Click(Under(pass, "window/goOnBtn"));
    ASSERT_TRUE(Shown(panel));
    EXPECT_FALSE(Shown(pass));
    EXPECT_EQ(panel->targetScore(), 0);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 2.0f));
    std::vector<CellXY> pair = RandomPair(rng);
    ASSERT_FALSE(pair.empty());
    int64_t first = Move(pair);
    EXPECT_EQ(panel->targetScore(), first);

    // It ends too, and is offered its own revive.
    PlayToTheEnd();
    EXPECT_TRUE(RunUntil([&] { return Shown(revive); }, 1.0f));
}

}  // namespace
