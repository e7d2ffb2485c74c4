// The colour-blind safe palette: every two levels stay apart as seen with normal sight and
// through the three dichromacies, every number reads on its body, and the tiles wear it (with a
// shape mark per band of levels) only while the player asks for it.
#include <array>
#include <cmath>

#include "BoardFixture.h"
#include "Dichromacy.h"
#include "board/Res.h"

namespace {

using dichromacy::kDeuteranopia;
using dichromacy::kProtanopia;
using dichromacy::kTritanopia;
using dichromacy::Mat;
using Lab = std::array<double, 3>;

const Mat kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// sRGB seen through m, in CIELAB (D65).
Lab Seen(engine::Color c, const Mat& m) {
    const std::array<double, 3> s = dichromacy::Seen(m, c.r, c.g, c.b);
    const double x = (0.4124564 * s[0] + 0.3575761 * s[1] + 0.1804375 * s[2]) / 0.95047;
    const double y = 0.2126729 * s[0] + 0.7151522 * s[1] + 0.0721750 * s[2];
    const double z = (0.0193339 * s[0] + 0.1191920 * s[1] + 0.9503041 * s[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(const Lab& a, const Lab& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The smallest distance between two entries of a palette as seen through m.
double Closest(const std::array<engine::Color, 15>& palette, const Mat& m) {
    double least = 1e9;
    for (size_t i = 0; i < palette.size(); ++i)
        for (size_t j = i + 1; j < palette.size(); ++j)
            least = std::min(least, DeltaE(Seen(palette[i], m), Seen(palette[j], m)));
    return least;
}

TEST(SafePalette, EveryTwoLevelsStayApartThroughEachSimulation) {
    struct Sight {
        const char* name;
        const Mat* m;
    };
    const Sight sights[] = {{"normal", &kIdentity},
                            {"protanopia", &kProtanopia},
                            {"deuteranopia", &kDeuteranopia},
                            {"tritanopia", &kTritanopia}};
    for (const Sight& s : sights) {
        const double least = Closest(Res::SafeLevelColor, *s.m);
        std::printf("%-13s closest two levels: dE %.1f (usual palette %.1f)\n", s.name, least,
                    Closest(Res::LevelColor, *s.m));
        EXPECT_GE(least, 20.0) << s.name;
    }
    // The check can fail: two colours of the usual palette nearly meet for a protanope.
    EXPECT_LT(Closest(Res::LevelColor, kProtanopia), 20.0);
}

TEST(SafePalette, NumbersKeepTheirContrastAndBandsTheirMarks) {
    for (int level = 0; level < 15; ++level) {
        const engine::Color body = Res::ColorOfLevel(level, true);
        EXPECT_GE(Res::Contrast(Res::NumberColorOfLevel(level, true), body), 4.5f) << "level " << level;
    }
    struct Case {
        int level;
        const char* mark;
    };
    const Case cases[] = {{0, "mark0"},  {2, "mark0"},  {3, "mark1"}, {8, "mark2"},
                          {14, "mark4"}, {15, "mark0"}, {18, "mark1"}};
    for (const Case& c : cases) EXPECT_EQ(Res::MarkOfLevel(c.level), c.mark) << c.level;
}

class SafeTilesTest : public BoardFixture {
  protected:
    void SetUp() override {
        Boot();
        Settle();
    }
    void TearDown() override { Res::safeColors = false; }
};

TEST_F(SafeTilesTest, TilesWearThePaletteAndTheMarkOnlyWhenAsked) {
    Dot* d = At(3, 3);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->markDot.get(), nullptr) << "the tile template has its mark";
    for (bool safe : {false, true, false}) {
        Res::safeColors = safe;
        d->UpdateNumLevel(16);
        EXPECT_EQ(d->imgDot->color, (safe ? Res::SafeLevelColor : Res::LevelColor)[1]);
        EXPECT_EQ(d->markDot->node().activeSelf(), safe);
        EXPECT_EQ(d->markDot->sprite, "mark0");
        EXPECT_EQ(d->labDot->color, Res::NumberColorOfLevel(16, safe));
    }
}

}  // namespace
