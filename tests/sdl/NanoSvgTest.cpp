// The game's SVG rasteriser draws the pixels SDL2_image 2.6.3 drew (tests/sdl/pictures holds its
// pictures of one drawing), but for the last dash of a dashed outline, which SDL2_image drew from
// whatever the memory held; it fits a picture into the size asked as SDL2_image did, and says so
// when the text is no picture.
#include <SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/sdl/NanoSvg.h"
#include "engine/sdl/PngFile.h"
#include "engine/sdl/SvgRasteriser.h"

namespace {

using engine::sdl::NanoSvg;
using engine::sdl::PngFile;
using engine::sdl::SvgRasteriser;

const std::filesystem::path kPictures = std::filesystem::path(KOLVINA_SDL_TEST_DIR) / "pictures";

std::string Text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pixels that differ in any channel; -1 when the sizes differ. Both are freed.
long PixelsOff(SDL_Surface* expected, SDL_Surface* actual) {
    SDL_Surface* a = SDL_ConvertSurfaceFormat(expected, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* b = SDL_ConvertSurfaceFormat(actual, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(expected);
    SDL_FreeSurface(actual);
    long off = -1;
    if (a && b && a->w == b->w && a->h == b->h) {
        off = 0;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x)
                off += static_cast<const Uint32*>(a->pixels)[y * a->pitch / 4 + x] !=
                       static_cast<const Uint32*>(b->pixels)[y * b->pitch / 4 + x];
    }
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return off;
}

TEST(NanoSvg, DrawsThePixelsSdlImageDrew) {
    const auto svg = kPictures / "drawing.svg";
    struct Case {
        const char* reference;
        SDL_Surface* drawn;
    } const cases[] = {
        {"drawing-own.png", NanoSvg::Rasterise(Text(svg), 0, 0)},
        {"drawing-fit.png", SvgRasteriser::Rasterise(svg, 150, 150)},
        // Three bands, each its own parse of the file with the view box narrowed to its rows.
        {"drawing-bands.png", SvgRasteriser::RasteriseStretched(svg, 300, 220, 4)},
        {"drawing-region.png", SvgRasteriser::RasteriseRegion(svg, 900, 300, 500, 40, 256, 256, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        SDL_Surface* reference = PngFile::Load(kPictures / c.reference);
        ASSERT_NE(reference, nullptr) << SDL_GetError();
        ASSERT_NE(c.drawn, nullptr) << SDL_GetError();
        EXPECT_EQ(PixelsOff(reference, c.drawn), 0);
    }
}

// glibc fills what it hands out with the byte asked for (M_PERTURB): a dash drawn from memory it
// never wrote comes out otherwise. (A sanitizer's allocator fills it its own way: nothing to see.)
TEST(NanoSvg, DashedOutlinesAreTheSameWhateverTheMemoryHeld) {
    // The circle's outline ends in the middle of a dash, drawn after the loop over the others.
    const std::string text =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">)"
        R"(<circle cx="64" cy="62" r="50" fill="none" stroke="#fff" stroke-width="5" stroke-dasharray="40 10"/>)"
        R"(</svg>)";
    for (int size : {64, 128, 512}) {
        SCOPED_TRACE(size);
        SDL_Surface* plain = NanoSvg::Rasterise(text, size, size);
        for (int fill : {0x55, 0xAA}) {
            mallopt(M_PERTURB, fill);
            SDL_Surface* filled = NanoSvg::Rasterise(text, size, size);
            mallopt(M_PERTURB, 0);
            ASSERT_NE(filled, nullptr);
            EXPECT_EQ(PixelsOff(SDL_DuplicateSurface(plain), filled), 0) << "memory filled with " << fill;
        }
        SDL_FreeSurface(plain);
    }
}

TEST(NanoSvg, FitsThePictureIntoTheSizeAskedKeepingItsShape) {
    // 200 x 120 pixels (a view box half that: the size is the element's).
    const std::string text = Text(kPictures / "drawing.svg");
    struct Case {
        int w, h;
        int expectW, expectH;
    } const cases[] = {
        {0, 0, 200, 120},     // its own size
        {100, 100, 100, 60},  // the width limits
        {400, 60, 100, 60},   // the height limits
        {50, 0, 50, 30},      // the width alone
        {0, 240, 400, 240},   // the height alone
        {33, 33, 33, 20},     // 19.8 rows: rounded up
        {1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Surface* s = NanoSvg::Rasterise(text, c.w, c.h);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        EXPECT_EQ(s->w, c.expectW);
        EXPECT_EQ(s->h, c.expectH);
        EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        SDL_FreeSurface(s);
    }
}

TEST(NanoSvg, TextThatIsNoPictureWithASizeSaysSo) {
    // Without width and height the picture's size is its contents': none here.
    for (const char* text : {"", "plain words", "<html><body>not a picture</body></html>",
                             "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"}) {
        SCOPED_TRACE(text);
        SDL_ClearError();
        SDL_Surface* s = NanoSvg::Rasterise(text, 16, 16);
        EXPECT_EQ(s, nullptr);
        SDL_FreeSurface(s);
        EXPECT_STRNE(SDL_GetError(), "");
    }
}

}  // namespace
