// The fonts made ahead of the first frame: the list of its texts, and the chain handed over with
// their sizes open.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/FontWarmup.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::sdl::FontChain;
using engine::sdl::FontWarmup;
using Sample = FontChain::Sample;

// The text renderer, started for a test and stopped after it.
struct TextRenderer {
    // SDL_ttf counts its starts, so this one nests with those made by the code under test. Declare
    // the object before any chain, so that its stop runs after the chain's fonts are closed.
    TextRenderer() { TTF_Init(); }
    ~TextRenderer() { TTF_Quit(); }
};

TEST(FontWarmup, TheListReadsWhatWasWrittenAndLeavesOutWhatCannotBe) {
    sdltest::TempDir tmp;
    const auto file = tmp / "CacheData" / "texts.txt";
    // Newline and backslash are here because the file holds one text per line and uses backslash
    // as its escape. 1024 is the largest size that comes back; 1025 below doesn't.
    const std::vector<Sample> good = {{"Play", 21, true},
                                      {"Two\nlines with a back\\slash", 14, false},
                                      {"\xe5\xbc\x80\xe5\xa7\x8b", 1024, false}};
    std::vector<Sample> written = good;
    // Bad entries don't make Write fail. The comparison sees only the round trip, not whether
    // Write or Read dropped them.
    written.insert(written.end(), {{"", 14, false},
                                   {"size zero", 0, false},
                                   {"too large", 1025, false},
                                   {std::string(FontWarmup::kMaxTextBytes + 1, 'x'), 14, false}});
    ASSERT_TRUE(FontWarmup::Write(file, written));
    EXPECT_EQ(FontWarmup::Read(file), good);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));

    // Hand-damaged lines are skipped, repeats read once, and a missing file is an empty list.
    std::ofstream(file, std::ios::binary) << "21 1 Play\n21 2 Play\nx 1 Play\n14 0\n14 0 bad\\escape\n"
                                             "14 0 end\\\n-3 0 Play\n21 1 Play\n14 0 Sound\r\n14 0 Rate us";
    // Dropped are the flag 2, the sizes x and -3, the line without a text, the unknown escape, the
    // lone backslash at the end and the text ending in a carriage return. The last line counts
    // though no newline closes it.
    EXPECT_EQ(FontWarmup::Read(file), (std::vector<Sample>{{"Play", 21, true}, {"Rate us", 14, false}}));
    EXPECT_TRUE(FontWarmup::Read(tmp / "none.txt").empty());
}

TEST(FontWarmup, TheChainComesWithTheListedSizesOpenOnAThreadOrWithout) {
    TextRenderer ttf;
    const std::vector<Sample> texts = {{"Play", 21, true}, {"Settings", 14, false}, {"Sound", 14, false}};
    for (bool thread : {true, false}) {
        SCOPED_TRACE(thread ? "on a thread" : "when taken");
        FontWarmup ahead(engine::sdl::FontLocator::FindChain(), texts, thread);
        std::unique_ptr<FontChain> chain = ahead.Take();
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->faceCount(), 2);
        // Three texts give two sizes, since "Settings" and "Sound" share 14 regular.
        EXPECT_EQ(chain->openSizes(), 2) << "14 regular and 21 bold";
        EXPECT_EQ(ahead.Take(), nullptr) << "handed over once";
        // The fonts have to close before the library that owns them stops.
        chain.reset();
        engine::sdl::FontLibrary::Get()->Quit();  // the taker's to stop
    }
    FontWarmup none(engine::sdl::FontLocator::FindChain(), {});
    EXPECT_EQ(none.Take()->openSizes(), 0);
    engine::sdl::FontLibrary::Get()->Quit();
    { FontWarmup notTaken(engine::sdl::FontLocator::FindChain(), texts); }  // closed and stopped by itself
    // Each chain taken above was matched by one Quit, the untaken one by none; a start left over
    // would make this count 2.
    EXPECT_EQ(TTF_WasInit(), 1) << "only the test's own start is left";
}

TEST(FontWarmup, TheChainRecordsEachTextMeasuredOrDrawnOnceWhileAsked) {
    TextRenderer ttf;
    FontChain fonts(engine::sdl::FontLocator::FindChain());
    int w = 0, h = 0;
    fonts.Measure("before", 14, false, &w, &h);
    fonts.Record(true);
    fonts.Measure("Play", 21, true, &w, &h);
    SDL_FreeSurface(fonts.Render("Play", 21, true, engine::sdl::LineAlign::Center));
    SDL_FreeSurface(fonts.Render("Play", 20, true, engine::sdl::LineAlign::Left));
    // Size 20 comes first although 21 was used first, so the list isn't in call order. Measuring
    // and drawing at 21 give one entry, and alignment is no part of it.
    EXPECT_EQ(fonts.TakeRecorded(), (std::vector<Sample>{{"Play", 20, true}, {"Play", 21, true}}));
    fonts.Record(false);
    fonts.Measure("after", 14, false, &w, &h);
    // Empty takes both: the earlier entries went with the first TakeRecorded or the switch-off,
    // and "after" was not added.
    EXPECT_TRUE(fonts.TakeRecorded().empty());
}

}  // namespace
