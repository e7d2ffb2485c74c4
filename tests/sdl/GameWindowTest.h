// A fixture with the game running in a window on the test's video driver, driven through the
// window's input path: its data in a fresh folder, its screenshots there too (or in
// $KOLVINA_SHOTS_DIR when set, to look at side by side). Base is ::testing::Test or a
// ::testing::TestWithParam.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "ScreenTestSupport.h"
#include "SdlTestSupport.h"
#include "WindowSession.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "persistence/GameUser.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/UIManager.h"

namespace sdltest {

template <class Base = ::testing::Test>
class GameWindowTest : public Base {
  protected:
    GameWindowTest() {
        const char* keep = std::getenv("KOLVINA_SHOTS_DIR");
        shots_ = keep && *keep ? std::filesystem::path(keep) : tmp_ / "shots";
        std::filesystem::create_directories(shots_);
    }
    void TearDown() override { Close(); }

    // The game in the default window, 540 x 960, saving under tmp_/data.
    engine::sdl::SdlAppConfig DefaultWindowConfig() const {
        engine::sdl::SdlAppConfig cfg = GameWindowConfig(tmp_ / "data");
        cfg.options.windowW = 540;
        cfg.options.windowH = 960;
        return cfg;
    }
    // Starts the program and runs it `frames` frames, long enough for the menu to show.
    void OpenWindow(engine::sdl::SdlAppConfig cfg, int frames) {
        app_ = std::make_unique<engine::sdl::SdlApp>(std::move(cfg));
        ASSERT_EQ(app_->Start(), 0) << app_->error();
        s_ = std::make_unique<WindowSession>(*app_);
        s_->Steps(frames);
        ui_ = UIManager::selfInstance;
        ASSERT_NE(ui_, nullptr);
    }
    // Ends the program as a player's leaving does; it must end cleanly.
    void Close() {
        s_.reset();
        if (app_) {
            EXPECT_EQ(app_->Finish(), 0);
        }
        app_.reset();
        ui_ = nullptr;
    }
    std::filesystem::path ShotFile(const std::string& name) const { return shots_ / (name + ".png"); }
    void Capture(const std::string& name) {
        ASSERT_TRUE(engine::rt().platform().CaptureScreenshot(ShotFile(name).string())) << name;
    }
    // A normal game (the guide done) from the menu's start button, its board filled in.
    void StartGame() {
        GameUser::Instance->guideStep = 4;
        s_->Click(ui_->menuPanel->node().Find("buttons/startBtn"));
        ASSERT_TRUE(ui_->gamePanel->node().activeInHierarchy());
        s_->Steps(90);
    }
    static bool Shown(const engine::Component* c) { return sdltest::Shown(c); }

    TempDir tmp_;
    std::filesystem::path shots_;
    std::unique_ptr<engine::sdl::SdlApp> app_;
    std::unique_ptr<WindowSession> s_;
    UIManager* ui_ = nullptr;
};

}  // namespace sdltest
