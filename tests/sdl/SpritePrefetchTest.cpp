// The first frame's sprites drawn ahead: the list they are kept in, and the pictures handed over
// (the very ones the frame would draw, each once).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/sdl/SpritePrefetch.h"
#include "engine/sdl/SvgRasteriser.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::sdl::SpritePrefetch;
using engine::sdl::SvgRasteriser;
using Entry = SpritePrefetch::Entry;

TEST(SpritePrefetch, TheListReadsWhatWasWrittenAndLeavesOutWhatCannotBe) {
    sdltest::TempDir tmp;
    const auto file = tmp / "CacheData" / "list.txt";
    const std::vector<Entry> good = {{"bg_theme3", 411, 729}, {"icons/play", 34, 34}, {"circle", 1, 4096}};
    std::vector<Entry> written = good;
    written.insert(written.end(), {{"../outside", 10, 10},
                                   {"/etc/passwd", 10, 10},
                                   {"two words", 10, 10},
                                   {"zero", 0, 10},
                                   {"huge", 4097, 10},
                                   {"", 10, 10}});
    ASSERT_TRUE(SpritePrefetch::Write(file, written));
    EXPECT_EQ(SpritePrefetch::Read(file), good);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));

    // Hand-damaged lines are skipped, repeats read once, and a missing file is an empty list.
    std::ofstream(file) << "411 729 bg_theme3\nnot a line\n34\n411 729 bg_theme3\n-3 4 x\n34 34 icon_play";
    EXPECT_EQ(SpritePrefetch::Read(file),
              (std::vector<Entry>{{"bg_theme3", 411, 729}, {"icon_play", 34, 34}}));
    EXPECT_TRUE(SpritePrefetch::Read(tmp / "none.txt").empty());
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

TEST(SpritePrefetch, ListedSpritesAreHandedOverOnceAsTheFrameWouldDrawThem) {
    const auto folder = sdltest::GameResources() / "sprites";
    // The backdrop is never taken: it is let go with the prefetch.
    SpritePrefetch ahead({{"bg_theme3", 411, 729}, {"icon_play", 34, 34}, {"no_such_sprite", 10, 10}}, folder,
                         2);
    EXPECT_EQ(ahead.listed(), 3u);
    SDL_Delay(300);  // drawn meanwhile: asked for before a thread began it, the caller would draw it
    SDL_Surface* icon = ahead.Take("icon_play", 34, 34);
    ASSERT_NE(icon, nullptr);
    SDL_Surface* direct = SvgRasteriser::RasteriseStretched(folder / "icon_play.svg", 34, 34);
    EXPECT_TRUE(SamePixels(icon, direct));
    SDL_FreeSurface(direct);
    SDL_FreeSurface(icon);
    EXPECT_EQ(ahead.Take("icon_play", 34, 34), nullptr) << "handed over once";
    EXPECT_EQ(ahead.Take("icon_play", 35, 34), nullptr) << "not listed at this size";
    EXPECT_EQ(ahead.Take("no_such_sprite", 10, 10), nullptr);
}

}  // namespace
