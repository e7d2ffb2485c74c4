// Reduced motion on the tiles: the same slides, pulses and shakes run for the same time (the
// board and the player wait on them), but they show as fades or not at all.
#include <algorithm>
#include <cmath>

#include "BoardFixture.h"

using engine::Vec2;

namespace {

class ReducedMotionTest : public BoardFixture {
  protected:
    void SetUp() override {
        Boot();
        Settle();
    }
    void Still(bool on) { rt->tree().presentation().reducedMotion = on; }
    Dot* Loose() { return At(3, 3); }
};

// A slide keeps its path and its timing; with reduced motion the tile is hidden meanwhile and
// fades in where it lands.
TEST_F(ReducedMotionTest, ASlideRunsUnseenAndFadesInOnLanding) {
    std::vector<Vec2> paths[2];
    std::vector<float> alphas[2];
    for (int still = 0; still < 2; ++still) {
        Still(still == 1);
        Dot* d = Loose();
        d->node().anchoredPosition = Pos({3, 3}) + Vec2{0, 300};
        d->velocity = {};
        d->UpdatePos(0.1f, nullptr, false);
        for (int i = 0; i < 90; ++i) {
            d->InvokeUpdate(kFrame);
            paths[still].push_back(d->node().anchoredPosition);
            alphas[still].push_back(d->node().alpha);
        }
    }
    EXPECT_EQ(paths[0], paths[1]) << "the same path, frame by frame";
    const auto landed = std::find(paths[1].begin(), paths[1].end(), Pos({3, 3}));
    ASSERT_NE(landed, paths[1].end());
    const size_t at = static_cast<size_t>(landed - paths[1].begin());
    ASSERT_GT(at, 6u);
    for (size_t i = 0; i < at; ++i) EXPECT_EQ(alphas[1][i], 0.0f) << "frame " << i << ", still moving";
    EXPECT_EQ(alphas[1].back(), 1.0f) << "faded in after landing";
    EXPECT_TRUE(std::all_of(alphas[0].begin(), alphas[0].end(), [](float a) { return a == 1.0f; }));
}

TEST_F(ReducedMotionTest, PulsesShakesBirthsAndRemovalsKeepStillAndKeepTheirTime) {
    Still(true);
    Dot* d = Loose();
    // A one-off pulse dips the opacity instead of scaling, for the pulse's 0.48 s.
    d->PlayTipScale(0, false, 1.5f);
    float lowest = 1;
    for (float t = 0; t < 0.47f; t += 0.01f) {
        rt->RunFrame(0.01f);
        EXPECT_FLOAT_EQ(d->node().localScale.x, 1.0f);
        lowest = std::min(lowest, d->node().alpha);
    }
    EXPECT_LT(lowest, 0.7f);
    RunSeconds(0.05f, 0.01f);
    EXPECT_FLOAT_EQ(d->node().alpha, 1.0f);
    // The light tip's mark: larger at once, no throbbing.
    d->PlayTipScale(0, true, 1.12f);
    RunSeconds(0.3f, 0.01f);
    EXPECT_FLOAT_EQ(d->node().localScale.x, 1.12f);
    d->StopTip();
    // The warning shake draws its random sides as ever but does not turn the tile.
    d->PlayWarningShake();
    EXPECT_TRUE(d->warnDot->node().activeSelf());
    float side = d->shakeTargertZ;
    int swings = 0;
    for (int i = 0; i < 60; ++i) {
        rt->RunFrame(kFrame);
        EXPECT_EQ(d->node().localEuler.z, 0.0f);
        if (d->shakeTargertZ != side) {
            EXPECT_LT(d->shakeTargertZ * side, 0);
            side = d->shakeTargertZ;
            ++swings;
        }
    }
    EXPECT_GE(swings, 4);
    d->StopTip();
    // Born whole; gone by a fade that clears the tile when the shrink would have.
    d->PlayBornScale(0.1f);
    EXPECT_FLOAT_EQ(d->node().localScale.x, 1.0f);
    d->PlayGoneScale(0);
    RunSeconds(0.09f, 0.01f);
    EXPECT_TRUE(d->node().activeSelf());
    EXPECT_LT(d->node().alpha, 0.6f);
    EXPECT_FLOAT_EQ(d->node().localScale.x, 1.0f);
    RunSeconds(0.12f, 0.01f);
    EXPECT_FALSE(d->node().activeSelf()) << "back in the pool at the same time";
}

}  // namespace
