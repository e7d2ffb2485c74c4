// PNG files written and read back keep every pixel, with alpha where the picture has it and
// without where it has none; grey pictures read as colour; what cannot be read or written says so
// and leaves no file behind.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <string>

#include "engine/sdl/PngFile.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::sdl::PngFile;

// A picture whose every pixel differs from its neighbours, in every channel, alpha included.
SDL_Surface* Pattern(int w, int h, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 px =
                SDL_MapRGBA(s->format, static_cast<Uint8>(x * 7 + y), static_cast<Uint8>(y * 13 + x),
                            static_cast<Uint8>(x * y), static_cast<Uint8>(255 - x * 3 - y));
            std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel, &px,
                        s->format->BytesPerPixel);
        }
    return s;
}

// Both as RGBA, compared pixel for pixel.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
    bool same = ca->w == cb->w && ca->h == cb->h;
    for (int y = 0; same && y < ca->h; ++y)
        same =
            std::memcmp(static_cast<Uint8*>(ca->pixels) + y * ca->pitch,
                        static_cast<Uint8*>(cb->pixels) + y * cb->pitch, static_cast<size_t>(ca->w) * 4) == 0;
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
    return same;
}

TEST(PngFile, WrittenPicturesReadBackPixelForPixel) {
    sdltest::TempDir tmp;
    struct Case {
        const char* name;
        int w, h;
        Uint32 format;
        Uint32 readAs;  // without alpha RGB, with it RGBA
    } const cases[] = {
        // 3 bytes a pixel: rows padded to four bytes in the surface, not in the file.
        {"rgb", 37, 11, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB24},
        {"rgba", 20, 9, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGBA32},
        // Other byte orders are converted on the way.
        {"argb", 16, 16, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32},
        {"xrgb", 5, 3, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB24},
        {"one", 1, 1, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGBA32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* s = Pattern(c.w, c.h, c.format);
        const auto file = tmp / (std::string(c.name) + ".png");
        ASSERT_TRUE(PngFile::Save(s, file)) << SDL_GetError();
        SDL_Surface* back = PngFile::Load(file);
        ASSERT_NE(back, nullptr) << SDL_GetError();
        EXPECT_EQ(back->format->format, c.readAs);
        EXPECT_TRUE(SamePixels(s, back));
        SDL_FreeSurface(back);
        SDL_FreeSurface(s);
    }
}

TEST(PngFile, GreyPicturesReadAsColour) {
    sdltest::TempDir tmp;
    const unsigned char grey[] = {0, 40, 80, 120, 160, 200, 240, 255};
    const unsigned char greyAlpha[] = {10, 255, 20, 128, 30, 0, 40, 1};
    struct Case {
        const char* name;
        png_uint_32 format;
        const unsigned char* pixels;
        Uint32 readAs;
    } const cases[] = {
        {"grey", PNG_FORMAT_GRAY, grey, SDL_PIXELFORMAT_RGB24},
        {"grey-alpha", PNG_FORMAT_GA, greyAlpha, SDL_PIXELFORMAT_RGBA32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = tmp / (std::string(c.name) + ".png");
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = c.format == PNG_FORMAT_GA ? 4 : 8;
        image.height = 1;
        image.format = c.format;
        ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, c.pixels, 0, nullptr)) << image.message;
        SDL_Surface* s = PngFile::Load(file);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        EXPECT_EQ(s->format->format, c.readAs);
        ASSERT_EQ(s->w, static_cast<int>(image.width));
        for (int x = 0; x < s->w; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            Uint32 px = 0;
            std::memcpy(&px, static_cast<Uint8*>(s->pixels) + x * s->format->BytesPerPixel,
                        s->format->BytesPerPixel);
            SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
            const bool withAlpha = c.format == PNG_FORMAT_GA;
            const unsigned char want = withAlpha ? c.pixels[x * 2] : c.pixels[x];
            EXPECT_EQ(r, want) << x;
            EXPECT_EQ(g, want) << x;
            EXPECT_EQ(b, want) << x;
            EXPECT_EQ(a, withAlpha ? c.pixels[x * 2 + 1] : 255) << x;
        }
        SDL_FreeSurface(s);
    }
}

TEST(PngFile, WhatCannotBeReadOrWrittenSaysSo) {
    sdltest::TempDir tmp;
    std::ofstream(tmp / "words.png") << "not a picture";
    std::ofstream(tmp / "cut.png") << "\x89PNG\r\n\x1a\n";
    for (const char* name : {"missing.png", "words.png", "cut.png"}) {
        SCOPED_TRACE(name);
        SDL_ClearError();
        EXPECT_EQ(PngFile::Load(tmp / name), nullptr);
        EXPECT_NE(std::string(SDL_GetError()).find(name), std::string::npos) << SDL_GetError();
    }
    SDL_Surface* s = Pattern(4, 4, SDL_PIXELFORMAT_RGB24);
    const auto nowhere = tmp / "no-such-folder" / "shot.png";
    SDL_ClearError();
    EXPECT_FALSE(PngFile::Save(s, nowhere));
    EXPECT_NE(std::string(SDL_GetError()).find("shot.png"), std::string::npos) << SDL_GetError();
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    // A folder where the file should be: nothing is written, the folder stays.
    std::filesystem::create_directories(tmp / "taken.png");
    EXPECT_FALSE(PngFile::Save(s, tmp / "taken.png"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "taken.png"));
    EXPECT_FALSE(PngFile::Save(nullptr, tmp / "none.png"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "none.png"));
    SDL_FreeSurface(s);
}

}  // namespace
