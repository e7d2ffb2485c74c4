// SVG pictures drawn in bands on several threads are the pictures drawn whole: same size, the
// same pixels but for anti-aliased edges, no seams. Pictures bands cannot be cut from are drawn
// whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/sdl/SvgRasteriser.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::sdl::SvgRasteriser;

struct Difference {
    long off = 0;         // pixels with a channel off by more than 2
    int worstRowOff = 0;  // the most of them in one row
    double alphaRatio = 1;
};

// Both of the same size (checked by the caller).
Difference Compare(SDL_Surface* a, SDL_Surface* b) {
    Difference d;
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ARGB8888, 0);
    double alphaA = 0, alphaB = 0;
    for (int y = 0; y < ca->h; ++y) {
        int rowOff = 0;
        for (int x = 0; x < ca->w; ++x) {
            const Uint32 pa = static_cast<const Uint32*>(ca->pixels)[y * ca->pitch / 4 + x];
            const Uint32 pb = static_cast<const Uint32*>(cb->pixels)[y * cb->pitch / 4 + x];
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((pa >> shift) & 0xFF) -
                                                 static_cast<int>((pb >> shift) & 0xFF)));
            rowOff += worst > 2;
            alphaA += pa >> 24;
            alphaB += pb >> 24;
        }
        d.off += rowOff;
        d.worstRowOff = std::max(d.worstRowOff, rowOff);
    }
    d.alphaRatio = alphaA > 0 ? alphaB / alphaA : (alphaB > 0 ? 0 : 1);
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
    return d;
}

// The rasteriser steps each edge down the picture in fixed point, so an edge that starts at a
// band's top instead of the picture's lands a fraction of a pixel elsewhere: anti-aliased edge
// pixels differ, a few a row. A seam, a band out of place or missing is whole rows off.
void ExpectSamePicture(SDL_Surface* expected, SDL_Surface* actual, const std::string& what) {
    ASSERT_NE(expected, nullptr) << what;
    ASSERT_NE(actual, nullptr) << what;
    EXPECT_EQ(actual->w, expected->w) << what;
    EXPECT_EQ(actual->h, expected->h) << what;
    if (actual->w == expected->w && actual->h == expected->h) {
        const Difference d = Compare(expected, actual);
        EXPECT_LE(d.off, static_cast<long>(expected->w) * expected->h / 50) << what;
        EXPECT_LE(d.worstRowOff, expected->w / 8) << what;
        EXPECT_NEAR(d.alphaRatio, 1.0, 0.005) << what;
    }
    SDL_FreeSurface(expected);
    SDL_FreeSurface(actual);
}

std::string Named(const std::filesystem::path& file, int w, int h) {
    return file.filename().string() + " at " + std::to_string(w) + "x" + std::to_string(h);
}

const std::filesystem::path kSprites = sdltest::GameResources() / "sprites";

// However many bands, the picture is the one drawn in one band.
TEST(SvgRasteriser, BandedPicturesAreTheOneBandOnes) {
    struct Case {
        const char* file;
        int w, h;
    };
    // Backdrops at a window's size (not quite their shape) and larger, a logo squeezed into a
    // narrower box, a bar, an icon drawn large.
    for (const Case& c : {Case{"bg_theme3.svg", 411, 729}, Case{"bg_theme1.svg", 1080, 1920},
                          Case{"bg_theme2.svg", 540, 960}, Case{"logo_festive.svg", 530, 266},
                          Case{"top_bar3.svg", 1080, 40}, Case{"icon_play.svg", 300, 300}})
        for (int threads : {2, 3, 8}) {
            const auto file = kSprites / c.file;
            ExpectSamePicture(SvgRasteriser::RasteriseStretched(file, c.w, c.h, 1),
                              SvgRasteriser::RasteriseStretched(file, c.w, c.h, threads),
                              Named(file, c.w, c.h) + " on " + std::to_string(threads) + " threads");
        }
}

// At the picture's own shape, stretched is the loader's own drawing of the whole file.
TEST(SvgRasteriser, AtItsOwnShapeTheStretchedPictureIsTheWholeOne) {
    struct Case {
        const char* file;
        int w, h;
    };
    for (const Case& c : {Case{"bg_theme3.svg", 1620, 960}, Case{"logo_festive.svg", 500, 200},
                          Case{"icon_play.svg", 256, 256}, Case{"top_bar3.svg", 540, 20}}) {
        const auto file = kSprites / c.file;
        ExpectSamePicture(SvgRasteriser::Rasterise(file, c.w, c.h),
                          SvgRasteriser::RasteriseStretched(file, c.w, c.h, 4), Named(file, c.w, c.h));
    }
}

// A view box off the origin is cut like any other; a picture bands cannot be cut from is left
// to the whole drawing, and so is a file that cannot be read.
TEST(SvgRasteriser, PicturesThatCannotBeStretchedAreLeftToTheWholeDrawing) {
    sdltest::TempDir tmp;
    struct Case {
        const char* name;
        const char* root;
        bool stretched;
    };
    for (
        const Case& c :
        {Case{
             "offset",
             R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="-50 100 200 200">)",
             true},
         Case{"no-viewbox", R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400">)", false},
         Case{"other-shape",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="0 0 100 300">)",
              false},
         Case{
             "aspect",
             R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="0 0 200 200" preserveAspectRatio="none">)",
             false},
         Case{"units",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="10cm" height="10cm" viewBox="0 0 200 200">)",
              false}}) {
        const auto file = tmp / (std::string(c.name) + ".svg");
        std::ofstream(file)
            << c.root
            << R"(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">)"
               R"(<stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f"/></linearGradient></defs>)"
               R"svg(<rect x="-50" y="100" width="200" height="200" fill="url(#g)"/>)svg"
               R"(<circle cx="50" cy="200" r="70" fill="none" stroke="#0a0" stroke-width="9"/></svg>)";
        SDL_Surface* stretched = SvgRasteriser::RasteriseStretched(file, 400, 400, 4);
        EXPECT_EQ(stretched != nullptr, c.stretched) << c.name;
        if (stretched) ExpectSamePicture(SvgRasteriser::Rasterise(file, 400, 400), stretched, c.name);
        EXPECT_NE(SvgRasteriser::Rasterise(file, 400, 400), nullptr) << c.name;
    }
    EXPECT_EQ(SvgRasteriser::RasteriseStretched("/no/such/picture.svg", 400, 400, 4), nullptr);
    EXPECT_EQ(SvgRasteriser::Rasterise("/no/such/picture.svg", 400, 400), nullptr);
    EXPECT_GE(SvgRasteriser::UsableProcessors(), 1);
}

}  // namespace
