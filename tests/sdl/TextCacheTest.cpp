// The text cache keeps what the picture draws and a bounded amount of what it no longer draws:
// a label counting up (a new text every frame) does not pile up one texture per number, and a
// still picture lets go of everything it does not show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/sdl/TextCache.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::sdl::LineAlign;
using engine::sdl::TextCache;

constexpr int kCountSize = 96;  // a result screen's score: each number is tens of kB of pixels

size_t BytesOf(const TextCache::Text& t) { return static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4; }

class TextCacheTest : public ::testing::Test {
  protected:
    sdltest::Canvas canvas;  // 540 x 960
    TextCache& texts = canvas.drawer().texts();

    // One frame of a counting label: only this number is drawn.
    TextCache::Text CountFrame(int n) {
        texts.NextFrame();
        return texts.Get(std::to_string(n * 779), kCountSize, true, LineAlign::Center);
    }
};

TEST_F(TextCacheTest, TheBudgetForTextsNotDrawnFollowsTheWindow) {
    EXPECT_EQ(texts.unseenBudget(), 540u * 960u);  // a quarter of the picture's 4-byte pixels
    sdltest::Canvas small(sdltest::TestSprites(), 200, 200);
    EXPECT_EQ(small.drawer().texts().unseenBudget(), TextCache::kMinUnseenBudget);
}

// A count of 80 numbers: what is kept beside the number shown stays within the budget, the
// latest numbers are the ones kept, and the first ones are gone (drawn again if asked for).
TEST_F(TextCacheTest, ACountingLabelKeepsItsLatestNumbersWithinTheBudget) {
    TextCache::Text shown, before;
    size_t largestKept = 0;
    for (int n = 1; n <= 80; ++n) {
        before = shown;
        shown = CountFrame(n);
        ASSERT_NE(shown.texture, nullptr);
        // This frame's number and the last frame's stay whatever the budget.
        EXPECT_LE(texts.textureBytes(), texts.unseenBudget() + BytesOf(shown) + BytesOf(before))
            << "number " << n;
        largestKept = std::max(largestKept, texts.textureBytes());
    }
    EXPECT_GT(BytesOf(shown) * 80, 2 * texts.unseenBudget()) << "the count must overflow the budget";
    EXPECT_GT(largestKept, texts.unseenBudget() / 2) << "texts not drawn are kept up to the budget";

    texts.NextFrame();
    texts.Get(std::to_string(79 * 779), kCountSize, true, LineAlign::Center);
    EXPECT_EQ(texts.rendersThisFrame(), 0) << "the number before the last is still kept";
    texts.Get(std::to_string(1 * 779), kCountSize, true, LineAlign::Center);
    EXPECT_EQ(texts.rendersThisFrame(), 1) << "the first number went";
}

// Texts drawn in the last frame stay whatever they weigh: the budget is for the others only.
TEST_F(TextCacheTest, TextsDrawnInTheLastFrameStayOverTheBudget) {
    constexpr int kTexts = 24;
    size_t drawn = 0;
    for (int frame = 0; frame < 3; ++frame) {
        texts.NextFrame();
        drawn = 0;
        for (int i = 0; i < kTexts; ++i)
            drawn += BytesOf(texts.Get("line " + std::to_string(i), kCountSize, false, LineAlign::Left));
        if (frame > 0) {
            EXPECT_EQ(texts.rendersThisFrame(), 0) << "frame " << frame;
        }
    }
    EXPECT_GT(drawn, texts.unseenBudget());
    EXPECT_EQ(texts.size(), static_cast<size_t>(kTexts));
    // Once not drawn they are held to the budget.
    texts.NextFrame();
    texts.Get("other", kCountSize, false, LineAlign::Left);
    texts.NextFrame();
    EXPECT_LE(texts.textureBytes(),
              texts.unseenBudget() + BytesOf(texts.Get("other", kCountSize, false, LineAlign::Left)));
}

// On a still picture only what this frame asked for stays; a text let go is drawn again alike.
TEST_F(TextCacheTest, ReleaseUnusedKeepsOnlyWhatThisFrameAskedFor) {
    texts.NextFrame();
    const TextCache::Text before = texts.Get("Play again", 42, true, LineAlign::Center);
    texts.Get("Score", 36, false, LineAlign::Center);
    texts.NextFrame();
    texts.Get("Score", 36, false, LineAlign::Center);
    texts.ReleaseUnused();
    EXPECT_EQ(texts.size(), 1u);

    texts.NextFrame();
    texts.Get("Score", 36, false, LineAlign::Center);
    EXPECT_EQ(texts.rendersThisFrame(), 0) << "the text of this frame stayed";
    const TextCache::Text again = texts.Get("Play again", 42, true, LineAlign::Center);
    EXPECT_EQ(texts.rendersThisFrame(), 1) << "the other was let go";
    EXPECT_EQ(again.w, before.w);
    EXPECT_EQ(again.h, before.h);
}

}  // namespace

namespace {

// Wrapped lines are balanced (the last line not left with a word alone), but never by cutting a
// word that fits whole on a line of the box's width.
TEST_F(TextCacheTest, BalancedLinesNeverCutAWordThatFitsWhole) {
    for (const char* text : {"Сохранить и выйти", "Закрыть окно", "Quit and save the game"}) {
        const TextCache::Setting set = texts.Layout(text, 16, true, 110, 55, true, 14);
        ASSERT_TRUE(set.fits) << text;
        ASSERT_NE(set.text.find('\n'), std::string::npos) << text << " takes two lines here";
        std::string joined = set.text;
        std::replace(joined.begin(), joined.end(), '\n', ' ');
        EXPECT_EQ(joined, text) << "broke as \"" << set.text << "\"";
    }
}

}  // namespace
