// The sprite cache keeps what the last frame drew and, of the rest, no more than its budget: a
// board of tiles in many colours and a closing wave that tints them all make one copy per
// colour, and a screen left keeps its sizes; the least recently drawn go first.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/sdl/SpriteCache.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::sdl::SpriteCache;

class SpriteCacheBudgetTest : public ::testing::Test {
  protected:
    sdltest::Canvas canvas;  // 540 x 960
    SpriteCache& sprites = canvas.drawer().sprites();
    void SetUp() override { sprites.SetPretint(true); }
};

TEST_F(SpriteCacheBudgetTest, TheBudgetFollowsTheWindow) {
    EXPECT_EQ(sprites.unseenBudget(), 540u * 960u * 4u);  // one window's picture
    sdltest::Canvas small(sdltest::TestSprites(), 200, 200);
    EXPECT_EQ(small.drawer().sprites().unseenBudget(), SpriteCache::kMinUnseenBudget);
}

// One tile drawn in 60 colours, one a frame: the copies not drawn stay within the budget, the
// latest are kept, the first made again when asked for.
TEST_F(SpriteCacheBudgetTest, TintedCopiesNotDrawnStayWithinTheBudget) {
    constexpr int kSide = 220;  // 190 kB a copy
    auto tint = [](int i) { return static_cast<uint32_t>(0x102030 + i * 0x030201); };
    size_t largest = 0;
    for (int i = 0; i < 60; ++i) {
        sprites.NextFrame();
        ASSERT_NE(sprites.Get("test_hex", kSide, kSide, tint(i)).texture, nullptr);
        // This frame's copy and the last frame's, with the size they come from, stay anyway.
        EXPECT_LE(sprites.textureBytes() + sprites.keptPixelBytes(),
                  sprites.unseenBudget() + 4u * kSide * kSide * 4u)
            << "colour " << i;
        largest = std::max(largest, sprites.textureBytes());
    }
    EXPECT_GT(60u * kSide * kSide * 4u, 2 * sprites.unseenBudget()) << "the colours must overflow the budget";
    EXPECT_GT(largest, sprites.unseenBudget() / 2) << "copies not drawn are kept up to the budget";
    sprites.NextFrame();
    sprites.Get("test_hex", kSide, kSide, tint(58));
    EXPECT_EQ(sprites.rastersThisFrame(), 0) << "a recent colour is still kept";
    const size_t count = sprites.textureCount();
    sprites.Get("test_hex", kSide, kSide, tint(0));
    EXPECT_EQ(sprites.textureCount(), count + 1) << "the first colour went and is made again";
}

// What the last frame drew stays whatever it weighs.
TEST_F(SpriteCacheBudgetTest, SizesDrawnInTheLastFrameStayOverTheBudget) {
    const int sides[] = {300, 400, 520, 700};  // 5.8 MB together, over the 2 MB budget
    for (int frame = 0; frame < 3; ++frame) {
        sprites.NextFrame();
        for (int side : sides) ASSERT_NE(sprites.Get("test_block", side, side).texture, nullptr);
        if (frame > 0) {
            EXPECT_EQ(sprites.rastersThisFrame(), 0) << "frame " << frame;
        }
    }
    EXPECT_GT(sprites.textureBytes(), sprites.unseenBudget());
    EXPECT_EQ(sprites.textureCount(), 4u);
    // Not drawn any more: held to the budget, the largest (last asked for) kept.
    sprites.NextFrame();
    sprites.NextFrame();
    EXPECT_LE(sprites.textureBytes(), sprites.unseenBudget());
    EXPECT_GE(sprites.textureCount(), 1u);
}

}  // namespace
