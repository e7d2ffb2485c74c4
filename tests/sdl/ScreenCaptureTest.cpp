// The share picture: the PNG written holds exactly the frame Grab reads back, as opaque RGB.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "TestOptions.h"
#include "engine/sdl/PngFile.h"
#include "engine/sdl/ScreenCapture.h"
#include "engine/ui/Elements.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::Color;
using engine::sdl::ScreenCapture;

TEST(ScreenCaptureTest, ThePngHoldsTheGrabbedFrameAsOpaqueRgb) {
    engine::Runtime rt{TestOptions()};
    sdltest::Canvas canvas;
    // Colours in every channel, half-transparent ones blended over others, and text.
    struct Part {
        const char* name;
        engine::Vec2 pos;
        Color color;
    };
    const Part parts[] = {
        {"red", {-250, 400}, {1, 0.1f, 0.2f, 1}},
        {"green", {0, 0}, {0.1f, 0.9f, 0.3f, 0.5f}},
        {"blue", {250, -400}, {0.2f, 0.3f, 1, 0.75f}},
    };
    for (const Part& p : parts) {
        engine::Node* n = rt.tree().CreateNode(p.name);
        n->anchoredPosition = p.pos;
        n->SetSize({500, 500});
        auto* pic = n->AddComponent<engine::Picture>();
        pic->sprite = "test_hex";
        pic->color = p.color;
        auto* label = n->AddComponent<engine::Label>();
        label->text = p.name;
        label->fontSize = 90;
    }
    auto draw = [&](const engine::sdl::Viewport& vp) { canvas.drawer().Draw(rt.tree(), vp); };
    const int w = 270, h = 480;
    canvas.drawer().NextFrame();
    SDL_Surface* grabbed = ScreenCapture::Grab(canvas.renderer(), w, h, {1080, 1920}, draw);
    ASSERT_NE(grabbed, nullptr);
    sdltest::TempDir tmp;
    const auto file = tmp / "shots" / "share.png";
    std::string err;
    ASSERT_TRUE(ScreenCapture::SavePng(canvas.renderer(), w, h, {1080, 1920}, draw, file.string(), &err))
        << err;

    SDL_Surface* loaded = engine::sdl::PngFile::Load(file);
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    EXPECT_EQ(loaded->format->Amask, 0u) << "an opaque frame is written without alpha";
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr);
    ASSERT_EQ(argb->w, w);
    ASSERT_EQ(argb->h, h);
    int differing = 0, coloured = 0;
    for (int y = 0; y < h; ++y) {
        const auto* a =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(grabbed->pixels) + y * grabbed->pitch);
        const auto* b =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < w; ++x) {
            if (a[x] != b[x]) ++differing;
            if ((a[x] & 0xFFFFFF) != 0) ++coloured;
            EXPECT_EQ(a[x] >> 24, 0xFFu) << "the grabbed frame is opaque at " << x << "," << y;
            if (a[x] >> 24 != 0xFFu) break;
        }
    }
    EXPECT_EQ(differing, 0) << "the file holds the frame pixel for pixel";
    EXPECT_GT(coloured, w * h / 8) << "the parts were drawn";
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
    SDL_FreeSurface(grabbed);
}

}  // namespace
