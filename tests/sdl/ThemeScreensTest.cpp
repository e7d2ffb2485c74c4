// Every screen and popup in the everyday theme and in the festive one, in a wide window, through
// the window's input path. Each is captured to a PNG (kept in $KOLVINA_SHOTS_DIR when set, to look
// at side by side); the theme's background must reach into the margins beside the playing area.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ScreenTestSupport.h"
#include "SdlTestSupport.h"
#include "WindowSession.h"
#include "app/GameComponents.h"
#include "app/GameInfo.h"
#include "board/Game.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "persistence/GameUser.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RatePanel.h"
#include "screens/SettingPanel.h"
#include "screens/UIManager.h"
#include "services/Base.h"

namespace {

using engine::sdl::SdlApp;
namespace fs = std::filesystem;

using sdltest::Shown;

struct Pixel {
    int r, g, b;
};

// The colour at (x, y) of a PNG file.
Pixel PixelAt(const fs::path& file, int x, int y) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return {-1, -1, -1};
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    Uint32 v = static_cast<Uint32*>(rgb->pixels)[y * rgb->pitch / 4 + x];
    Uint8 r, g, b;
    SDL_GetRGB(v, rgb->format, &r, &g, &b);
    SDL_FreeSurface(rgb);
    return {r, g, b};
}

class ThemeScreens : public ::testing::TestWithParam<int> {};

TEST_P(ThemeScreens, EveryScreenAndPopupInAWideWindow) {
    const bool festive = GetParam() == 3;
    sdltest::TempDir tmp;
    const char* keep = std::getenv("KOLVINA_SHOTS_DIR");
    const fs::path shots = keep && *keep ? fs::path(keep) : tmp / "shots";
    fs::create_directories(shots);

    engine::sdl::SdlAppConfig cfg = sdltest::GameWindowConfig(tmp / "data");
    cfg.options.date = festive ? engine::LocalDate{2026, 12, 24} : engine::LocalDate{2026, 6, 10};
    cfg.options.windowW = 1600;
    cfg.options.windowH = 900;
    SdlApp app(std::move(cfg));
    ASSERT_EQ(app.Start(), 0) << app.error();
    sdltest::WindowSession s(app);
    s.Steps(40);
    UIManager* ui = UIManager::selfInstance;
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(GameUser::Instance->nowTheme, GetParam());
    engine::Platform& platform = engine::rt().platform();
    const std::string prefix = festive ? "festive-" : "theme0-";
    std::vector<fs::path> files;
    auto capture = [&](const std::string& name) {
        fs::path file = shots / (prefix + name + ".png");
        ASSERT_TRUE(platform.CaptureScreenshot(file.string())) << name;
        files.push_back(file);
    };

    ASSERT_TRUE(Shown(ui->menuPanel));
    capture("menu");
    EXPECT_EQ(ui->menuPanel->spTheme1->activeSelf(), festive);

    // The rate popup from the menu's button, closed by its later button.
    s.Click(ui->menuPanel->rateGo.get());
    s.Steps(30);
    capture("rate");
    s.Click(ui->ratePanel->GetComponent<RatePanel>()->laterBtn.get());
    ASSERT_TRUE(s.StepUntil([&] { return !ui->ratePanel->activeSelf(); }, 60));

    // The reward popup as the video button's payout shows it, closed by its OK button.
    Base::_instance->randomRewardindex = 1;
    Base::_instance->randomRewardCount = 3;
    ui->rewardPopup->SetActive(true);
    s.Steps(30);
    capture("reward");
    s.Click(ui->rewardPopup->Find("popup/okBtn"));
    ASSERT_TRUE(s.StepUntil([&] { return !ui->rewardPopup->activeSelf(); }, 60));

    // A normal game (the guide done), its pause, and the settings from there.
    GameUser::Instance->guideStep = 4;
    s.Click(ui->menuPanel->node().Find("buttons/startBtn"));
    ASSERT_TRUE(Shown(ui->gamePanel));
    s.Steps(90);
    capture("game");
    s.Click(ui->gamePanel->pauseBtn.get());
    ASSERT_TRUE(Shown(ui->pausePanel));
    s.Steps(30);
    capture("pause");
    s.Click(ui->pausePanel->node().Find("window/settingBtn"));
    ASSERT_TRUE(Shown(ui->settingPanel));
    s.Steps(30);
    capture("settings");
    // The comfort page over the settings, and the controls sheet over that.
    s.Click(ui->settingPanel->node().Find("window/comfortBtn"));
    s.Steps(30);
    ASSERT_TRUE(ui->comfortPage->activeInHierarchy());
    capture("comfort");
    s.Click(ui->comfortPage->Find("popup/helpBtn"));
    s.Steps(30);
    ASSERT_TRUE(ui->controlsSheet->activeInHierarchy());
    capture("controls");
    s.Escape();
    ASSERT_TRUE(s.StepUntil([&] { return !ui->controlsSheet->activeSelf(); }, 60));
    s.Escape();
    ASSERT_TRUE(s.StepUntil([&] { return !ui->comfortPage->activeSelf(); }, 60));
    s.Escape();
    s.Steps(2);
    s.Click(ui->pausePanel->node().Find("window/resumeBtn"));

    // The result of the game, rated already so that no popup covers it.
    engine::rt().prefs().SetInt(RatePanel::kRatedKey, 4);
    ui->gamePanel->board().score = 1234;
    ui->gamePanel->ToPassPanel();
    ASSERT_TRUE(s.StepUntil([&] { return Shown(ui->passPanel) && !ui->passPanel->isEnd; }, 300));
    s.Steps(20);
    capture("result");

    EXPECT_EQ(app.Finish(), 0);
    for (const fs::path& file : files) {
        // Far left of the window, outside the portrait playing area: the theme's background.
        Pixel p = PixelAt(file, 6, 450);
        const std::string name = file.stem().string();
        const bool dimmed = name.ends_with("pause") || name.ends_with("settings") || name.ends_with("rate") ||
                            name.ends_with("reward") || name.ends_with("comfort") ||
                            name.ends_with("controls");
        if (dimmed) {
            // The dimming over the screen underneath reaches the margins too.
            EXPECT_GT(p.r + p.g + p.b, 3 * 60) << file << ": the dimmed background, not a black bar";
            EXPECT_LT(p.r + p.g + p.b, 3 * 150) << file << ": dimmed as the playing area is";
        } else {
            EXPECT_GT(p.r + p.g + p.b, 3 * 150) << file << ": a light background, not a black bar";
        }
        if (festive)
            EXPECT_GT(p.b, p.r) << file << ": the festive sky is blue";
        else
            EXPECT_GE(p.r, p.b) << file << ": the everyday cream";
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeScreens, ::testing::Values(0, 3));

}  // namespace
