// The first frame's sprites drawn ahead: the list they are kept in, and the pictures handed over
// (the very ones the frame would draw, each once).
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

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
    // A part of a backdrop three windows wide, and one that reaches the picture's far corner.
    const std::vector<Entry> good = {{"bg_theme3", 411, 729},
                                     {"icons/play", 34, 34},
                                     {"circle", 1, 4096},
                                     {"bg_theme3", 409, 728, 1231, 729, 411, 1},
                                     {"bg_theme0", 7, 5, 20, 9, 13, 4}};
    std::vector<Entry> written = good;
    written.insert(written.end(), {{"../outside", 10, 10},
                                   {"/etc/passwd", 10, 10},
                                   {"two words", 10, 10},
                                   {"zero", 0, 10},
                                   {"huge", 4097, 10},
                                   {"", 10, 10},
                                   {"past_right", 409, 728, 1231, 729, 823, 1},
                                   {"past_bottom", 409, 728, 1231, 729, 411, 2},
                                   {"before_left", 409, 728, 1231, 729, -1, 0},
                                   {"no_height", 409, 728, 1231, 0, 0, 0},
                                   {"place_without_picture", 409, 728, 0, 0, 3, 0}});
    ASSERT_TRUE(SpritePrefetch::Write(file, written));
    EXPECT_EQ(SpritePrefetch::Read(file), good);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));

    // Hand-damaged lines are skipped, repeats read once, and a missing file is an empty list.
    // A part's line has all four of its numbers or is skipped.
    std::ofstream(file) << "411 729 bg_theme3\nnot a line\n34\n411 729 bg_theme3\n-3 4 x\n34 34 icon_play\n"
                           "409 728 bg_theme0 1231 729 411\n409 728 bg_theme0 1231 729 411 1 junk\n"
                           "409 728 bg_theme1 x 729 411 1\n409 728 bg_theme0 1231 729 411 1\n";
    EXPECT_EQ(SpritePrefetch::Read(file), (std::vector<Entry>{{"bg_theme3", 411, 729},
                                                              {"icon_play", 34, 34},
                                                              {"bg_theme0", 409, 728, 1231, 729, 411, 1}}));
    EXPECT_TRUE(SpritePrefetch::Read(tmp / "none.txt").empty());
}

// Compares row by row, because the pitch may be wider than the picture and the padding bytes mean
// nothing. It takes four bytes a pixel, so both surfaces need a 32-bit format. A null surface
// counts as different, so a failed drawing fails the check instead of crashing it.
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
                         {}, 2);
    // Counts what was asked for, including the sprite that has no file.
    EXPECT_EQ(ahead.listed(), 3u);
    SDL_Delay(300);  // drawn meanwhile: asked for before a thread began it, the caller would draw it
    SDL_Surface* icon = ahead.Take("icon_play", 34, 34);
    ASSERT_NE(icon, nullptr);
    SDL_Surface* direct = SvgRasteriser::RasteriseStretched(folder / "icon_play.svg", 34, 34);
    EXPECT_TRUE(SamePixels(icon, direct));
    // Take gives the surface away, so the caller frees it just like the one drawn directly.
    SDL_FreeSurface(direct);
    SDL_FreeSurface(icon);
    EXPECT_EQ(ahead.Take("icon_play", 34, 34), nullptr) << "handed over once";
    EXPECT_EQ(ahead.Take("icon_play", 35, 34), nullptr) << "not listed at this size";
    EXPECT_EQ(ahead.Take("no_such_sprite", 10, 10), nullptr);
}

// A part of a picture is drawn ahead and read back as the part, never as the whole picture.
TEST(SpritePrefetch, APartIsDrawnAndReadBackAsThePart) {
    namespace fs = std::filesystem;
    sdltest::TempDir tmp;
    const auto folder = sdltest::GameResources() / "sprites";
    const Entry part{"bg_theme3", 137, 243, 411, 243, 137, 0}, whole{"bg_theme3", 137, 243};
    SDL_Surface* direct =
        SvgRasteriser::RasteriseRegion(folder / "bg_theme3.svg", 411, 243, 137, 0, 137, 243);
    ASSERT_NE(direct, nullptr);
    for (int threads : {2, -1}) {
        SCOPED_TRACE(threads > 0 ? "drawn ahead" : "drawn when taken");
        fs::remove_all(tmp / "pixels");
        for (bool readBack : {false, true}) {
            SpritePrefetch ahead({part}, folder, tmp / "pixels", threads);
            EXPECT_EQ(ahead.Take(whole), nullptr) << "the whole picture is not listed";
            SDL_Surface* got = ahead.Take(part);
            EXPECT_TRUE(SamePixels(got, direct));
            SDL_FreeSurface(got);
            EXPECT_EQ(ahead.counts().readBack, readBack ? 1 : 0);
        }
    }
    SDL_FreeSurface(direct);
}

// Pixels read back from the folder: the file's bytes, not a drawing (the test marks them).
SDL_Surface* Prefetched(const std::vector<Entry>& list, const std::filesystem::path& sprites,
                        const std::filesystem::path& pixels, int threads, const Entry& e,
                        SpritePrefetch::Counts* counts = nullptr) {
    SpritePrefetch ahead(list, sprites, pixels, threads);
    SDL_Surface* s = ahead.Take(e.name, e.w, e.h);
    if (counts) *counts = ahead.counts();
    return s;
}

TEST(SpritePrefetch, WhatIsDrawnIsKeptAndReadBackUntilItsPictureChanges) {
    namespace fs = std::filesystem;
    sdltest::TempDir tmp;
    const fs::path sprites = tmp / "sprites", pixels = tmp / "pixels";
    fs::create_directories(sprites);
    fs::copy_file(sdltest::GameResources() / "sprites" / "icon_play.svg", sprites / "icon_play.svg");
    const Entry icon{"icon_play", 34, 34};
    const std::vector<Entry> list{icon};
    const fs::path file = SpritePrefetch::PixelFile(pixels, icon);
    SDL_Surface* direct = SvgRasteriser::RasteriseStretched(sprites / "icon_play.svg", 34, 34);
    ASSERT_NE(direct, nullptr);

    for (int threads : {2, -1}) {
        SCOPED_TRACE(threads > 0 ? "drawn ahead" : "no threads: drawn when taken");
        fs::remove_all(pixels);
        SpritePrefetch::Counts counts;
        SDL_Surface* first = Prefetched(list, sprites, pixels, threads, icon, &counts);
        EXPECT_TRUE(SamePixels(first, direct));
        EXPECT_EQ(counts.readBack, 0);
        EXPECT_EQ(counts.drawnAhead + counts.drawnOnTake, 1);
        if (threads < 0) {
            EXPECT_EQ(counts.drawnAhead, 0);
        }
        SDL_FreeSurface(first);
        ASSERT_EQ(fs::file_size(file), 32u + 34 * 34 * 4);

        // Marked: the next start hands over the file's pixels.
        {
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(32);
            f.put('\x7f');
        }
        SDL_Surface* again = Prefetched(list, sprites, pixels, threads, icon, &counts);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(counts, (SpritePrefetch::Counts{1, 0, 0})) << "read back, not drawn";
        EXPECT_EQ(static_cast<const Uint8*>(again->pixels)[0], 0x7f);
        SDL_FreeSurface(again);
    }

    // Files that do not hold this picture at this size are drawn again, and replaced.
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string kept = bytes();
    struct Case {
        const char* name;
        std::function<void()> damage;
    } const cases[] = {
        {"cut short", [&] { fs::resize_file(file, kept.size() - 1); }},
        {"a byte more", [&] { std::ofstream(file, std::ios::binary | std::ios::app) << 'x'; }},
        {"another size in the header",
         [&] {
             std::string b = kept;
             b[8] = 35;
             std::ofstream(file, std::ios::binary) << b;
         }},
        {"another rasteriser",
         [&] {
             std::string b = kept;
             b[4] ^= 1;
             std::ofstream(file, std::ios::binary) << b;
         }},
        {"not a pixel file", [&] { std::ofstream(file, std::ios::binary) << std::string(kept.size(), 'x'); }},
        {"its picture changed since",
         [&] {
             std::ofstream(file, std::ios::binary) << kept;
             fs::last_write_time(sprites / "icon_play.svg",
                                 fs::last_write_time(sprites / "icon_play.svg") + std::chrono::seconds(5));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary) << kept;
        c.damage();
        SDL_Surface* s = Prefetched(list, sprites, pixels, 2, icon);
        EXPECT_TRUE(SamePixels(s, direct));
        SDL_FreeSurface(s);
        EXPECT_EQ(fs::file_size(file), 32u + 34 * 34 * 4);
    }
    SDL_FreeSurface(direct);

    // No folder: nothing kept (not in the working folder either).
    SDL_FreeSurface(Prefetched(list, sprites, {}, 2, icon));
    EXPECT_FALSE(fs::exists(SpritePrefetch::PixelFile({}, icon)));
}

TEST(SpritePrefetch, PixelFilesHaveOneNameEachAndOnlyTheListedStay) {
    namespace fs = std::filesystem;
    sdltest::TempDir tmp;
    const fs::path pixels = tmp / "pixels";
    const Entry a{"icons/play", 34, 34}, b{"icons%2Fplay", 34, 34}, c{"bg_theme3", 411, 729};
    EXPECT_NE(SpritePrefetch::PixelFile(pixels, a), SpritePrefetch::PixelFile(pixels, b));
    EXPECT_EQ(SpritePrefetch::PixelFile(pixels, a).parent_path(), pixels) << "a name never makes a folder";
    EXPECT_EQ(SpritePrefetch::PixelFile(pixels, c).filename(), "bg_theme3.411x729.argb");
    // Each part of a picture has a file of its own, apart from the whole picture's at that size.
    const Entry leftPart{"bg_theme3", 411, 729, 1233, 729, 0, 0},
        middle{"bg_theme3", 411, 729, 1233, 729, 411, 0};
    EXPECT_EQ(SpritePrefetch::PixelFile(pixels, middle).filename(), "bg_theme3.411x729@1233x729+411+0.argb");
    EXPECT_NE(SpritePrefetch::PixelFile(pixels, leftPart), SpritePrefetch::PixelFile(pixels, middle));
    EXPECT_NE(SpritePrefetch::PixelFile(pixels, leftPart), SpritePrefetch::PixelFile(pixels, c));
    fs::create_directories(pixels);
    for (const Entry& e : {a, b, c}) std::ofstream(SpritePrefetch::PixelFile(pixels, e)) << "x";
    std::ofstream(pixels / "bg_theme3.411x729.argb.part") << "x";
    SpritePrefetch::Prune(pixels, {c});
    std::vector<fs::path> left;
    for (const auto& f : fs::directory_iterator(pixels)) left.push_back(f.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"bg_theme3.411x729.argb"});
    SpritePrefetch::Prune(tmp / "missing", {c});  // nothing to do, nothing thrown
}

}  // namespace
