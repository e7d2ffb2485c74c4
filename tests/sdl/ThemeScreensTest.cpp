// Every screen and popup in the everyday theme and in the festive one, in a wide window, through
// the window's input path. Each is captured to a PNG (kept in $KOLVINA_SHOTS_DIR when set, to look
// at side by side); the theme's background must reach into the margins beside the playing area.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "GameWindowTest.h"
#include "Shot.h"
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

namespace fs = std::filesystem;

struct Pixel {
    int r, g, b;
};

// The colour at (x, y) of a PNG file.
Pixel PixelAt(const fs::path& file, int x, int y) {
    const sdltest::Shot shot(file);
    if (!shot.ok()) return {-1, -1, -1};
    const sdltest::Rgba p = shot.At(x, y);
    return {p.r, p.g, p.b};
}

class ThemeScreens : public sdltest::GameWindowTest<::testing::TestWithParam<int>> {};

TEST_P(ThemeScreens, EveryScreenAndPopupInAWideWindow) {
    const bool festive = GetParam() == 3;
    engine::sdl::SdlAppConfig cfg = sdltest::GameWindowConfig(tmp_ / "data");
    cfg.options.date = festive ? engine::LocalDate{2026, 12, 24} : engine::LocalDate{2026, 6, 10};
    cfg.options.windowW = 1600;
    cfg.options.windowH = 900;
    ASSERT_NO_FATAL_FAILURE(OpenWindow(std::move(cfg), 40));
    ASSERT_EQ(GameUser::Instance->nowTheme, GetParam());
    engine::Platform& platform = engine::rt().platform();
    const std::string prefix = festive ? "festive-" : "theme0-";
    std::vector<fs::path> files;
    auto capture = [&](const std::string& name) {
        fs::path file = ShotFile(prefix + name);
        ASSERT_TRUE(platform.CaptureScreenshot(file.string())) << name;
        files.push_back(file);
    };

    ASSERT_TRUE(Shown(ui_->menuPanel));
    capture("menu");
    EXPECT_EQ(ui_->menuPanel->spTheme1->activeSelf(), festive);

    // The rate popup from the menu's button, closed by its later button.
    s_->Click(ui_->menuPanel->rateGo.get());
    s_->Steps(30);
    capture("rate");
    s_->Click(ui_->ratePanel->GetComponent<RatePanel>()->laterBtn.get());
    ASSERT_TRUE(s_->StepUntil([&] { return !ui_->ratePanel->activeSelf(); }, 60));

    // The reward popup as the video button's payout shows it, closed by its OK button.
    Base::_instance->randomRewardindex = 1;
    Base::_instance->randomRewardCount = 3;
    ui_->rewardPopup->SetActive(true);
    s_->Steps(30);
    capture("reward");
    s_->Click(ui_->rewardPopup->Find("popup/okBtn"));
    ASSERT_TRUE(s_->StepUntil([&] { return !ui_->rewardPopup->activeSelf(); }, 60));

    // A normal game (the guide done), its pause, and the settings from there.
    GameUser::Instance->guideStep = 4;
    s_->Click(ui_->menuPanel->node().Find("buttons/startBtn"));
    ASSERT_TRUE(Shown(ui_->gamePanel));
    s_->Steps(90);
    capture("game");
    s_->Click(ui_->gamePanel->pauseBtn.get());
    ASSERT_TRUE(Shown(ui_->pausePanel));
    s_->Steps(30);
    capture("pause");
    s_->Click(ui_->pausePanel->node().Find("window/settingBtn"));
    ASSERT_TRUE(Shown(ui_->settingPanel));
    s_->Steps(30);
    capture("settings");
    // The comfort page over the settings, and the controls sheet over that.
    s_->Click(ui_->settingPanel->node().Find("window/comfortBtn"));
    s_->Steps(30);
    ASSERT_TRUE(ui_->comfortPage->activeInHierarchy());
    capture("comfort");
    s_->Click(ui_->comfortPage->Find("popup/helpBtn"));
    s_->Steps(30);
    ASSERT_TRUE(ui_->controlsSheet->activeInHierarchy());
    capture("controls");
    s_->Escape();
    ASSERT_TRUE(s_->StepUntil([&] { return !ui_->controlsSheet->activeSelf(); }, 60));
    s_->Escape();
    ASSERT_TRUE(s_->StepUntil([&] { return !ui_->comfortPage->activeSelf(); }, 60));
    s_->Escape();
    s_->Steps(2);
    s_->Click(ui_->pausePanel->node().Find("window/resumeBtn"));

    // The result of the game, rated already so that no popup covers it.
    engine::rt().prefs().SetInt(RatePanel::kRatedKey, 4);
    ui_->gamePanel->board().score = 1234;
    ui_->gamePanel->ToPassPanel();
    ASSERT_TRUE(s_->StepUntil([&] { return Shown(ui_->passPanel) && !ui_->passPanel->isEnd; }, 300));
    s_->Steps(20);
    capture("result");

    Close();  // it ends cleanly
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
