// Which parts of the window a frame draws again: the rectangles where it differs from the frame
// before, with every scaled or turned quad inside one rectangle whole.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sdl/DamageGrid.h"

using engine::sdl::DamageGrid;

namespace {

constexpr int kW = 540, kH = 960, kCell = DamageGrid::kCell;

struct Quad {
    SDL_Rect box;
    uint64_t digest;
    bool whole = false;
};

class Damage : public ::testing::Test {
  protected:
    DamageGrid grid;
    std::vector<SDL_Rect> rects;

    // One frame of quads over an opaque backdrop; false when it is to be drawn whole.
    bool Frame(const std::vector<Quad>& quads, int w = kW, int h = kH) {
        grid.Begin(w, h);
        grid.Add(SDL_Rect{0, 0, w, h}, 1, false);
        // As the drawer's digests: the place is part of it.
        for (const Quad& q : quads)
            grid.Add(q.box, q.digest * 1000003 + uint64_t(q.box.x) * 7919 + uint64_t(q.box.y) * 104729,
                     q.whole);
        return grid.Finish(rects);
    }
    // Every pixel of box in a rectangle (they are disjoint: their overlaps with box add up).
    bool Covered(const SDL_Rect& box) const {
        long inside = 0;
        for (const SDL_Rect& r : rects) {
            SDL_Rect both;
            if (SDL_IntersectRect(&box, &r, &both)) inside += static_cast<long>(both.w) * both.h;
        }
        return Disjoint() && inside == static_cast<long>(box.w) * box.h;
    }
    // box inside one rectangle.
    bool InOne(const SDL_Rect& box) const {
        for (const SDL_Rect& r : rects) {
            SDL_Rect both;
            if (SDL_IntersectRect(&box, &r, &both) && SDL_RectEquals(&both, &box)) return true;
        }
        return false;
    }
    long Area() const {
        long a = 0;
        for (const SDL_Rect& r : rects) a += static_cast<long>(r.w) * r.h;
        return a;
    }
    bool Disjoint() const {
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (SDL_HasIntersection(&rects[i], &rects[j])) return false;
        return true;
    }
};

TEST_F(Damage, NothingBeforeMeansAllAndNothingChangedMeansNothing) {
    const std::vector<Quad> still{{{100, 100, 80, 80}, 7}};
    EXPECT_FALSE(Frame(still));
    EXPECT_TRUE(Frame(still));
    EXPECT_TRUE(rects.empty());
    // Another size: nothing of the frame before is where it was.
    EXPECT_FALSE(Frame(still, 600, 1000));
    grid.Forget();
    EXPECT_FALSE(Frame(still, 600, 1000));
}

TEST_F(Damage, AMovedQuadRedrawsWhereItWasAndWhereItIsOnly) {
    Frame({{{100, 100, 80, 80}, 7}, {{400, 700, 60, 60}, 8}});
    ASSERT_TRUE(Frame({{{110, 96, 80, 80}, 7}, {{400, 700, 60, 60}, 8}}));
    EXPECT_TRUE(Covered({100, 96, 90, 84}));
    EXPECT_LE(Area(), 5L * 4 * kCell * kCell);  // the cells of the two places, nothing far off
    EXPECT_TRUE(Disjoint());
}

TEST_F(Damage, TheSameQuadsInAnotherOrderAreAChange) {
    Frame({{{100, 100, 80, 80}, 7}, {{150, 150, 80, 80}, 8}});
    ASSERT_TRUE(Frame({{{150, 150, 80, 80}, 8}, {{100, 100, 80, 80}, 7}}));
    EXPECT_TRUE(Covered({150, 150, 30, 30}));  // where they overlap
}

TEST_F(Damage, AScaledQuadCrossingAChangeIsInsideOneRectangle) {
    struct Case {
        const char* what;
        SDL_Rect scaled;
    };
    const Case cases[] = {
        {"sticking out below", {90, 150, 200, 300}},
        {"bridging two changes", {60, 100, 400, 60}},
    };
    for (const auto& c : cases) {
        grid.Forget();
        Frame({{c.scaled, 9, true}, {{100, 100, 40, 40}, 1}, {{420, 110, 30, 30}, 2}});
        ASSERT_TRUE(Frame({{c.scaled, 9, true}, {{100, 100, 40, 40}, 3}, {{420, 110, 30, 30}, 4}})) << c.what;
        EXPECT_TRUE(InOne(c.scaled)) << c.what;
        EXPECT_TRUE(Covered({100, 100, 40, 40}) && Covered({420, 110, 30, 30})) << c.what;
        EXPECT_TRUE(Disjoint()) << c.what;
    }
}

TEST_F(Damage, ManyScatteredChangesAreOneRectangle) {
    std::vector<Quad> before, after;
    for (int i = 0; i < 2 * DamageGrid::kMaxRects; ++i) {
        const SDL_Rect box{(i % 3) * 170 + 10, i * 75 + 5, 20, 20};
        before.push_back({box, uint64_t(10 + i)});
        after.push_back({box, uint64_t(100 + i)});
    }
    Frame(before);
    ASSERT_TRUE(Frame(after));
    ASSERT_EQ(rects.size(), 1u);
    for (const Quad& q : after) EXPECT_TRUE(Covered(q.box));
}

}  // namespace
