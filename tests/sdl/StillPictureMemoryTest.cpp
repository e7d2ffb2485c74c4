// A picture that has stopped changing holds only what it shows: when the screen changes and the
// new one goes still, the drawing caches let go of the screen left and the font sizes close,
// before the freed memory is handed back; going back draws the old screen again as it was.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "app/GameInfo.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/Elements.h"
#include "sdl/SdlTestSupport.h"
#include "sdl/WindowSession.h"

namespace {

using engine::sdl::SdlApp;

// A screen of one picture and one label.
engine::Node* Screen(SdlApp& app, const char* name, const char* sprite, const char* text) {
    engine::Node* n = app.runtime().tree().CreateNode(name);
    n->SetSize({600, 600});
    auto* pic = n->AddComponent<engine::Picture>();
    pic->sprite = sprite;
    engine::Node* lab = app.runtime().tree().CreateNode(std::string(name) + "-label", n);
    lab->SetSize({600, 120});
    auto* label = lab->AddComponent<engine::Label>();
    label->text = text;
    label->fontSize = 64;
    return n;
}

// The window's picture (the software renderer draws into the window's surface).
uint64_t PictureHash(SdlApp& app) {
    SDL_Surface* s = SDL_GetWindowSurface(app.window());
    uint64_t h = 1469598103934665603ull;
    if (!s) return 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w * 4; ++x) h = (h ^ row[x]) * 1099511628211ull;
    }
    return h;
}

// Steps until the freed memory has been returned once more: the picture has been still a while.
void StepUntilStill(SdlApp& app) {
    const int returns = app.memoryReturns();
    for (int i = 0; i < 200 && app.memoryReturns() == returns; ++i) ASSERT_TRUE(app.Step());
    ASSERT_EQ(app.memoryReturns(), returns + 1);
}

TEST(StillPicture, TheCachesHoldOnlyWhatAStillPictureShows) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::SceneLessConfig(tmp / "data"));
    ASSERT_EQ(app.Start(), 0) << app.error();
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(app.renderer(), &info), 0);
    if (!(info.flags & SDL_RENDERER_SOFTWARE)) GTEST_SKIP() << "the window's picture is not a surface";
    engine::Node* menu = Screen(app, "menu", "icon_play", "Play");
    engine::Node* result = Screen(app, "result", "icon_home", "Score 46,766");
    result->SetActive(false);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.Step());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
    StepUntilStill(app);
    const uint64_t menuPicture = PictureHash(app);
    engine::sdl::TreeRenderer& d = *app.drawer();
    EXPECT_EQ(d.sprites().textureCount(), 1u);
    EXPECT_EQ(d.texts().size(), 1u);

    menu->SetActive(false);
    result->SetActive(true);
    StepUntilStill(app);
    const uint64_t resultPicture = PictureHash(app);
    EXPECT_NE(resultPicture, menuPicture);
    EXPECT_EQ(d.sprites().textureCount(), 1u) << "the menu's picture went";
    EXPECT_EQ(d.texts().size(), 1u) << "the menu's text went";
    EXPECT_EQ(d.fonts().openSizes(), 0) << "every text shown is drawn already";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(app.Step());
    EXPECT_EQ(PictureHash(app), resultPicture) << "letting go changes nothing shown";

    result->SetActive(false);
    menu->SetActive(true);
    StepUntilStill(app);
    EXPECT_EQ(PictureHash(app), menuPicture) << "the menu is drawn again as it was";
    EXPECT_EQ(app.Finish(), 0);
}

}  // namespace
