// Tile and link views: numbers and colours, the damped slide and its snap, the pulses, the
// ripple, the warning shake, and pooling.
#include <algorithm>
#include <cmath>

#include "BoardFixture.h"
#include "board/Res.h"

using engine::Vec2;

namespace {

class ViewTest : public BoardFixture {
  protected:
    void SetUp() override {
        Boot();
        Settle();
    }
    // Looks up whatever tile is in cell (3, 3) at the time of the call. Tests that empty the cell
    // take their pointer first and keep it.
    Dot* Loose() { return At(3, 3); }
};

TEST(DotNumber, LabelsAndValues) {
    struct Case {
        int level;
        int64_t number;
        const char* text;
    };
    // A level's number is 2 to the power of level + 1. The text divides by steps of 1000, not
    // 1024, and cuts off the rest: 65536 gives 65K. B is the last suffix, so level 39 reads 1099B.
    const Case cases[] = {
        {0, 2, "2"},
        {8, 512, "512"},
        {9, 1024, "1K"},
        {15, 65536, "65K"},
        {18, 524288, "524K"},
        {19, 1048576, "1M"},
        {28, 536870912, "536M"},
        {29, 1073741824, "1B"},
        {39, 1099511627776, "1099B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dot::NumberOfLevel(c.level), c.number) << c.level;
        EXPECT_EQ(Dot::NumberText(c.number), c.text) << c.level;
    }
    // One below the lowest level still follows the formula: 2 to the power of 0 is 1.
    EXPECT_EQ(Dot::NumberOfLevel(-1), 1);
}

TEST_F(ViewTest, LevelSetsValueTextAndColour) {
    Dot* d = Loose();
    struct Case {
        int level;
        const char* text;
        int colourIndex;
    };
    // The palette has 15 colours and repeats, so the index is the level modulo 15: level 16 takes
    // colour 1 and level 30 takes colour 0 again.
    const Case cases[] = {{0, "2", 0},    {1, "4", 1},     {14, "32K", 14},
                          {15, "65K", 0}, {16, "131K", 1}, {30, "2B", 0}};
    for (const auto& c : cases) {
        d->UpdateNumLevel(c.level);
        EXPECT_EQ(d->numberLevel, c.level);
        EXPECT_EQ(d->number, Dot::NumberOfLevel(c.level));
        EXPECT_EQ(d->labDot->text, c.text);
        EXPECT_EQ(d->imgDot->color, Res::LevelColor[static_cast<size_t>(c.colourIndex)]) << c.level;
    }
    EXPECT_EQ(Res::LevelColor[3], engine::Color::FromBytes(43, 195, 0));
    EXPECT_EQ(Res::LevelColor[14], engine::Color::FromBytes(0, 0, 0));
}

// Every tile number must stay readable on its body: a contrast of at least 4.5:1.
TEST_F(ViewTest, TileNumbersReadOnEveryBody) {
    Dot* d = Loose();
    // Fifteen levels cover each body colour once, since the palette starts over at level 15.
    for (int level = 0; level < 15; ++level) {
        d->UpdateNumLevel(level);
        EXPECT_GE(Res::Contrast(d->labDot->color, d->imgDot->color), 4.5f) << "level " << level;
    }
    // The light levels (pink, yellow, blue, green, brown, orange) carry dark numbers.
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(Res::NumberColorOfLevel(level), Res::kDarkNumber) << level;
    // Checks the formula itself at its extreme: white on black is (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(Res::Contrast({1, 1, 1, 1}, {0, 0, 0, 1}), 21.0f, 0.01f);
}

TEST_F(ViewTest, WaitBeforeMoving) {
    Dot* d = Loose();
    Vec2 start = Pos({3, 3}) + Vec2{0, 200};
    d->node().anchoredPosition = start;
    d->UpdatePos(0.3f, nullptr, false);
    for (int i = 0; i < 5; ++i) d->InvokeUpdate(0.05f);  // 0.25 s
    EXPECT_EQ(d->node().anchoredPosition, start);
    // Three more steps bring the total to 0.40 s, past the 0.3 s wait, so the tile must have
    // started down by now.
    for (int i = 0; i < 3; ++i) d->InvokeUpdate(0.05f);
    EXPECT_LT(d->node().anchoredPosition.y, start.y);
}

TEST_F(ViewTest, SnapComesTheFrameAfterTheStepThatGotWithinOneUnit) {
    struct Case {
        float distance;
        bool dead;
    };
    const Case cases[] = {{100, false}, {100, true}, {400, true}, {0.8f, false}, {0.8f, true}};
    for (const auto& c : cases) {
        Dot* d = Loose();
        d->node().SetActive(true);
        Vec2 target = Pos({3, 3});
        d->node().anchoredPosition = target + Vec2{c.distance, 0};
        d->UpdatePos(0, nullptr, c.dead);
        int frame = 0;
        bool within = false;
        while (!within && frame < 600) {
            Vec2 before = d->node().anchoredPosition;
            // Measured before the update, because the tile compares the position left by the
            // previous step. The step that brings it within one unit therefore does not snap; the
            // next one does. At a distance of 0.8 the square is 0.64, so the first frame already
            // snaps.
            within = (before - target).SqrLength() <= 1;
            d->InvokeUpdate(kFrame);
            ++frame;
            if (!within) {
                EXPECT_TRUE(d->node().activeSelf()) << c.distance << " frame " << frame;
                EXPECT_NE(d->node().anchoredPosition, target) << "no snap before " << frame;
            }
        }
        ASSERT_TRUE(within);
        EXPECT_EQ(d->node().anchoredPosition, target) << c.distance;
        EXPECT_EQ(d->node().activeSelf(), !c.dead) << "cleared in the snap frame only when dead";
        if (c.distance < 1) {
            EXPECT_EQ(frame, 1) << "a tile that starts that close snaps at once";
        }
        // A dead tile has gone back to the pool, so the cell needs a new one before the next case
        // calls Loose().
        if (c.dead) {
            game->dots[3][3] = game->NewDot(0, 3, 3, target);
            Settle();
        }
    }
}

TEST_F(ViewTest, TileRestingOnItsEndTargetIsCleared) {
    Dot* d = Loose();
    // The cell lets go of the tile before it is cleared, so the board does not keep pointing at a
    // pooled view.
    game->dots[3][3] = nullptr;
    d->mPos = {3, 3};
    d->node().anchoredPosition = Pos({3, 3});
    // The distance is zero from the start. Arrival still has to be noticed in the next update, or
    // the tile would stay on screen without a cell.
    d->UpdatePos(0, nullptr, true);
    d->InvokeUpdate(kFrame);
    EXPECT_FALSE(d->node().activeSelf());
    // Exactly one entry: a view pooled twice could be handed out for two cells.
    EXPECT_EQ(std::count(game->cacheDots.begin(), game->cacheDots.end(), d), 1);
}

TEST_F(ViewTest, FollowsAMovingTargetAndClearsOnArrival) {
    Dot* a = At(1, 1);
    Dot* b = At(5, 1);
    game->dots[1][1] = nullptr;
    // The last argument is false, yet the tile is cleared on arrival below: following another node
    // is enough to end that way.
    a->UpdatePos(0, &b->node(), false);
    EXPECT_EQ(a->node().GetSiblingIndex(), 0) << "slides in beneath the others";
    for (int i = 0; i < 30; ++i) {
        // Only a is updated, so b moves solely by this line, 600 units in all over the 30 frames.
        // The end point must be read anew each frame, not fixed when the slide starts.
        b->node().anchoredPosition += Vec2{0, 20};  // the target itself keeps moving
        a->InvokeUpdate(kFrame);
        EXPECT_EQ(a->targetPos, b->node().anchoredPosition);
        EXPECT_TRUE(a->node().activeSelf());
    }
    int frames = 0;
    while (a->node().activeSelf() && frames < 600) {
        a->InvokeUpdate(kFrame);
        ++frames;
    }
    EXPECT_LT(frames, 600);
    EXPECT_EQ(a->node().anchoredPosition, b->node().anchoredPosition);
    // The follow flag must be reset on arrival, because the view is now in the pool and will be
    // used for other slides.
    EXPECT_FALSE(a->mvToTarget);
}

TEST(SmoothDamp, SpeedLimitAndNoOvershoot) {
    Vec2 v{};
    Vec2 r = Dot::SmoothDamp({10000, 0}, {0, 0}, v, 0.16f, 2400, 1.0f / 60);
    // At 2400 units a second, a frame of 1/60 s may cover at most 40 units. The small margin
    // allows for float rounding near 10000.
    EXPECT_LE(10000 - r.x, 2400.0f / 60 + 1e-2f);
    EXPECT_GT(10000 - r.x, 0);
    // A long frame would carry it past the target: it stops on it instead.
    v = {-5000, 0};
    r = Dot::SmoothDamp({10, 0}, {0, 0}, v, 0.16f, 2400, 0.5f);
    EXPECT_EQ(r, Vec2(0, 0));
    // The velocity is passed by reference and carries over between calls, so it must be zeroed
    // too, or the next step would leave the target again.
    EXPECT_EQ(v, Vec2(0, 0));
    // Converges monotonically toward the target.
    Vec2 c{300, -200};
    v = {};
    float last = c.Length();
    // 120 steps are two seconds, in which about 360 units must shrink to less than one.
    for (int i = 0; i < 120; ++i) {
        c = Dot::SmoothDamp(c, {0, 0}, v, 0.16f, 2400, 1.0f / 60);
        EXPECT_LE(c.Length(), last + 1e-4f);
        last = c.Length();
    }
    EXPECT_LT(last, 1.0f);
}

TEST_F(ViewTest, ShakeSwingsToAlternatingSides) {
    Dot* d = Loose();
    d->PlayWarningShake();
    EXPECT_TRUE(d->warnDot->node().activeSelf());
    // The target angle holds both the side, in its sign, and the size of the swing, between 4 and
    // 6 degrees.
    float first = d->shakeTargertZ;
    EXPECT_GE(std::fabs(first), 4.0f);
    EXPECT_LE(std::fabs(first), 6.0f);
    // Each swing ends by starting the next one, on the other side.
    std::vector<float> swings{first};
    for (int i = 0; i < 120 && swings.size() < 6; ++i) {
        rt->RunFrame(kFrame);
        // A changed target marks the start of a new swing. Neighbouring swings have opposite
        // signs, so two in a row cannot be mistaken for one.
        if (d->shakeTargertZ != swings.back()) swings.push_back(d->shakeTargertZ);
    }
    ASSERT_GE(swings.size(), 6u);
    for (size_t i = 1; i < swings.size(); ++i) {
        EXPECT_LT(swings[i] * swings[i - 1], 0) << "swing " << i;
        EXPECT_GE(std::fabs(swings[i]), 4.0f);
        EXPECT_LE(std::fabs(swings[i]), 6.0f);
    }
    float last = d->shakeTargertZ;
    d->StopTip();
    EXPECT_EQ(d->node().localEuler.z, 0);
    EXPECT_FALSE(d->warnDot->node().activeSelf());
    // Stopping straightens the tile and hides the warning mark but keeps the last target, which is
    // how the next shake knows which side to take.
    EXPECT_EQ(d->shakeTargertZ, last);
    d->PlayWarningShake();
    EXPECT_LT(d->shakeTargertZ * last, 0) << "a new shake continues on the other side";
}

TEST_F(ViewTest, ReactivatedTileShakesToARandomSide) {
    Dot* d = Loose();
    int right = 0, left = 0;
    for (int i = 0; i < 24; ++i) {
        d->PlayWarningShake();
        // Switching the node off and on resets the target to zero, so the shake that follows has
        // no side to alternate from and picks one at random.
        d->node().SetActive(false);
        d->node().SetActive(true);
        EXPECT_EQ(d->shakeTargertZ, 0);
        d->PlayWarningShake();
        (d->shakeTargertZ > 0 ? right : left)++;
    }
    // If both sides are equally likely, 24 tries would miss one of them about once in eight
    // million runs.
    EXPECT_GT(right, 0);
    EXPECT_GT(left, 0);
}

TEST_F(ViewTest, SinglePulseReturnsToRestAfterPointFourEight) {
    Dot* d = Loose();
    d->PlayTipScale(0, false, 1.5f);
    float peak = 1;
    // Runs to just short of 0.48 s to catch the peak; the 0.03 s after the loop then carries the
    // pulse past its end. Samples 0.01 s apart can miss the exact top, hence the tolerance of
    // 0.02.
    for (float t = 0; t < 0.47f; t += 0.01f) {
        rt->RunFrame(0.01f);
        peak = std::max(peak, d->node().localScale.x);
    }
    EXPECT_NEAR(peak, 1.5f, 0.02f);
    RunSeconds(0.03f, 0.01f);
    EXPECT_FLOAT_EQ(d->node().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(d->node().localScale.z, 1.0f);
}

TEST_F(ViewTest, LoopingPulseUntilStopped) {
    Dot* d = Loose();
    d->PlayTipScale(0, true, 1.12f);
    // Two seconds is several times the length of a single pulse, so the scale only still moves
    // afterwards if the pulse really loops.
    RunSeconds(2.0f, 0.01f);
    // Both start outside the range of the pulse, so the first sample replaces them. The half
    // second that follows must contain a full cycle for both extremes to be seen.
    float lo = 2, hi = 0;
    for (float t = 0; t < 0.5f; t += 0.01f) {
        rt->RunFrame(0.01f);
        lo = std::min(lo, d->node().localScale.x);
        hi = std::max(hi, d->node().localScale.x);
    }
    EXPECT_NEAR(hi, 1.12f, 0.005f);
    EXPECT_NEAR(lo, 1.0f, 0.005f);
    d->StopTip();
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(d->node().localScale.x, 1.0f);
}

TEST_F(ViewTest, BirthAndRemoval) {
    Dot* d = Loose();
    d->PlayBornScale(0.1f);
    // The scale drops to zero at the call, not after the delay, or the tile would show at full
    // size until its turn came.
    EXPECT_EQ(d->node().localScale.x, 0);
    RunSeconds(0.09f, 0.01f);
    EXPECT_EQ(d->node().localScale.x, 0) << "waits its delay";
    RunSeconds(0.3f, 0.01f);
    EXPECT_FLOAT_EQ(d->node().localScale.x, 1);

    game->dots[3][3] = nullptr;
    d->PlayGoneScale(0);
    RunSeconds(0.1f, 0.01f);
    EXPECT_LT(d->node().localScale.x, 1);
    EXPECT_TRUE(d->node().activeSelf());
    // Brings the total to about 0.22 s. The tile was still active halfway through, so it is the
    // end of the shrink that pools it.
    RunSeconds(0.12f, 0.01f);
    EXPECT_FALSE(d->node().activeSelf()) << "cleared at the end of the shrink";
    EXPECT_EQ(std::count(game->cacheDots.begin(), game->cacheDots.end(), d), 1);
}

TEST_F(ViewTest, RippleFadesAndGrows) {
    Dot* d = Loose();
    Vec2 body = d->imgDot->node().Size();
    d->PlayWave(0.1f);
    EXPECT_TRUE(d->waveDot->node().activeSelf());
    EXPECT_EQ(d->waveDot->color.a, 0) << "invisible during the delay";
    EXPECT_EQ(d->waveDot->color.r, d->imgDot->color.r);
    // Drives the ripple by hand with its progress from 0 to 1. Halfway, the alpha is 0.5 and the
    // size 1.25 times the body; at the end it is transparent and half as large again.
    for (float v : {0.0f, 0.25f, 0.5f, 1.0f}) {
        d->WaveUpdate(v);
        EXPECT_FLOAT_EQ(d->waveDot->color.a, 1 - v);
        Vec2 s = d->waveDot->node().Size();
        EXPECT_NEAR(s.x, body.x * (1 + 0.5f * v), 1e-3);
        EXPECT_NEAR(s.y, body.y * (1 + 0.5f * v), 1e-3);
    }
    // No frame has run since PlayWave, so this is 0.1 s of delay and 0.1 s of visible ripple. The
    // next 0.2 s takes it past its end, where the view is hidden.
    RunSeconds(0.2f, 0.01f);
    EXPECT_TRUE(d->waveDot->node().activeSelf());
    EXPECT_GT(d->waveDot->color.a, 0);
    RunSeconds(0.2f, 0.01f);
    EXPECT_FALSE(d->waveDot->node().activeSelf());
}

TEST_F(ViewTest, ReusedTileComesBackAtRest) {
    Dot* d = Loose();
    // Leaves the tile with a shake, a ripple and a looping pulse in progress, so that a reset
    // which forgets one of them shows up below.
    d->PlayWarningShake();
    d->PlayWave(0);
    RunSeconds(0.05f);
    d->PlayTipScale(0, true, 1.12f);
    RunSeconds(0.1f);
    game->dots[3][3] = nullptr;
    d->Clear(false);
    // NewDot takes views from the front of the pool, so this must hold for the next call to return
    // the same tile.
    ASSERT_EQ(game->cacheDots.front(), d);
    Dot* again = game->NewDot(4, 3, 3, Pos({3, 3}));
    ASSERT_EQ(again, d);
    game->dots[3][3] = again;
    // Gives an animation that survived the clearing time to move the tile away from rest before
    // the checks.
    RunSeconds(0.3f);
    EXPECT_EQ(again->node().localEuler.z, 0);
    EXPECT_EQ(again->node().localScale.x, 1);
    EXPECT_FALSE(again->warnDot->node().activeSelf());
    EXPECT_FALSE(again->waveDot->node().activeSelf());
    EXPECT_EQ(again->shakeTargertZ, 0);
    EXPECT_EQ(again->labDot->text, "32");
    EXPECT_EQ(again->node().Size(), Vec2(game->cellWidth, game->cellWidth));
}

TEST_F(ViewTest, NewTileIsSecondFromTheBack) {
    Dot* d = Loose();
    game->dots[3][3] = nullptr;
    d->Clear(false);
    Dot* again = game->NewDot(0, 3, 3, Pos({3, 3}));
    // A reused view must be put in its place among its siblings again: one stays beneath it until
    // LowSiblingIndex sends it to the very back.
    EXPECT_EQ(again->node().GetSiblingIndex(), 1);
    again->LowSiblingIndex();
    EXPECT_EQ(again->node().GetSiblingIndex(), 0);
    game->dots[3][3] = again;
}

TEST_F(ViewTest, LinkFollowsItsTilesOrTheFinger) {
    Place({{{2, 2}, 16}, {{3, 2}, 16}});
    game->StartTouch(Pos({2, 2}));
    Line* l = game->linkLines.back();
    EXPECT_EQ(l->baseLineImg->color, Res::LevelColor[1]) << "level 16 tinted like level 1";
    EXPECT_EQ(l->coreImg->color, Res::NumberColorOfLevel(16)) << "its middle as the number is";
    EXPECT_TRUE(At(2, 2)->chainDot->activeSelf()) << "the first tile is marked as chained";
    EXPECT_FALSE(At(3, 2)->chainDot->activeSelf());
    const float gap = Line::kNumberGap * game->cellWidth;

    struct Case {
        Vec2 finger;
    };
    const Case cases[] = {{Pos({2, 2}) + Vec2{100, 0}},
                          {Pos({2, 2}) + Vec2{0, -100}},
                          {Pos({2, 2}) + Vec2{-2000, 3000}},  // far off the board
                          {Pos({2, 2})}};
    for (const auto& c : cases) {
        game->HoldTouch(c.finger);
        l->InvokeUpdate(kFrame);
        Vec2 d = c.finger - Pos({2, 2});
        EXPECT_EQ(l->node().anchoredPosition, Pos({2, 2}));
        // From the edge of the number's room to the finger.
        EXPECT_NEAR(l->baseLineTran->Size().x, std::max(0.0f, d.Length() - gap), 1e-2);
        if (d.Length() > 0) {
            EXPECT_NEAR(l->baseLineTran->localEuler.z, std::atan2(d.y, d.x) * 57.29578f, 1e-3);
        }
    }
    EXPECT_EQ(l->baseLineTran->Size().x, 0) << "end point on the start: no length";

    game->HoldTouch(Pos({3, 2}));
    ASSERT_EQ(game->linkLines.size(), 2u);
    At(3, 2)->node().anchoredPosition += Vec2{0, 30};  // still sliding
    l->InvokeUpdate(kFrame);
    Vec2 d = At(3, 2)->node().anchoredPosition - Pos({2, 2});
    // Between two tiles: clear of both numbers.
    EXPECT_NEAR(l->baseLineTran->Size().x, d.Length() - 2 * gap, 1e-2);
    EXPECT_NEAR((l->baseLineTran->anchoredPosition - d * (gap / d.Length())).Length(), 0, 1e-2);
    EXPECT_TRUE(At(3, 2)->chainDot->activeSelf());
    // Back to the first tile: the link points at the finger again at once.
    Vec2 finger = Pos({2, 2}) + Vec2{10, 10};
    game->HoldTouch(finger);
    ASSERT_EQ(game->linkLines.size(), 1u);
    l->InvokeUpdate(kFrame);
    EXPECT_NEAR(l->baseLineTran->Size().x, 0, 1e-2) << "the finger inside the number's room";
    EXPECT_FALSE(l->coreImg->node().activeSelf()) << "no middle without room for it";
    EXPECT_NEAR(l->baseLineTran->localEuler.z, 45, 1e-3);
    EXPECT_FALSE(At(3, 2)->chainDot->activeSelf()) << "left the chain: unmarked";
    game->EndTouch(finger);
    EXPECT_FALSE(At(2, 2)->chainDot->activeSelf()) << "the chain let go: unmarked";
}

TEST_F(ViewTest, LinkViewsArePooledWithoutDuplicates) {
    Place({{{0, 0}, 0}, {{1, 0}, 0}, {{2, 0}, 0}});
    Drag({{0, 0}, {1, 0}, {2, 0}});
    // Copied while the chain is still held, because ending the touch empties linkLines.
    std::vector<Line*> used(game->linkLines.begin(), game->linkLines.end());
    game->EndTouch(Pos({2, 0}));
    EXPECT_EQ(game->cacheLines.size(), 3u);
    // Clearing a view that is already pooled must not add it again, or two later links would share
    // one view.
    used.back()->Clear(false);  // once more
    EXPECT_EQ(game->cacheLines.size(), 3u);
    for (Line* l : used) {
        EXPECT_FALSE(l->node().activeSelf());
        EXPECT_TRUE(l->linkDots.empty());
    }
    RunSeconds(1.0f);
    game->StartTouch(Pos({4, 4}));
    // The link at the end of the chain was the first to enter the pool, so it is the first to come
    // out.
    EXPECT_EQ(game->linkLines[0], used.back()) << "oldest pooled view first";
    // The count covers active and pooled views, so three means the new touch reused one and made
    // no fourth.
    EXPECT_EQ(LineViews().size(), 3u);
}

}  // namespace
