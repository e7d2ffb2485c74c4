// The set of screenshots a reviewer looks at: every screen and popup in a wide and a tall window,
// in five languages (and Indonesian, whose words run longest) and two themes, reached through the
// window's input path. Each is captured to a PNG (kept in $KOLVINA_SHOTS_DIR when set:
// shape-theme-language-screen.png) and checked for what made them look unfinished: a button or a
// text cut by the window's edge, the top strip away from the top edge, and the top bar's corner
// buttons above a popup.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "ScreenTestSupport.h"
#include "SdlTestSupport.h"
#include "WindowSession.h"
#include "board/Game.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/Elements.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "screens/ConfirmPopup.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RatePanel.h"
#include "screens/SettingPanel.h"
#include "screens/UIManager.h"
#include "services/Base.h"
#include "services/Localization.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::sdl::SdlApp;
namespace fs = std::filesystem;

struct Shape {
    const char* name;
    int w, h;
};
const Shape kShapes[] = {{"wide", 1600, 900}, {"tall", 540, 1260}};

using sdltest::Shown;

// A node's rectangle in window pixels: {left, top, right, bottom}.
SDL_FRect PixelBox(const SdlApp& app, const Node& n) {
    const Vec2 s = n.Size();
    const engine::Affine w = n.WorldTransform();
    const Vec2 a = app.viewport().ToPixels(w.Apply({-n.pivot.x * s.x, -n.pivot.y * s.y}));
    const Vec2 b = app.viewport().ToPixels(w.Apply({(1 - n.pivot.x) * s.x, (1 - n.pivot.y) * s.y}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Pixels of strong colour (the strip's hexagons, dimmed or not; not the pale backgrounds) in a band of
// a PNG.
int VividPixels(const fs::path& file, int x0, int x1, int y0, int y1) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return -1;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(rgb->h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(rgb->w, x1); ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(static_cast<const Uint32*>(rgb->pixels)[y * rgb->pitch / 4 + x], rgb->format, &r, &g,
                       &b);
            if (std::max({r, g, b}) - std::min({r, g, b}) > 45) ++n;
        }
    SDL_FreeSurface(rgb);
    return n;
}

using Param = std::tuple<int, int, const char*>;  // shape, theme, language

class ScreenSet : public ::testing::TestWithParam<Param> {
  protected:
    void SetUp() override {
        const auto [shape, theme, lang] = GetParam();
        shape_ = kShapes[shape];
        const char* keep = std::getenv("KOLVINA_SHOTS_DIR");
        shots_ = keep && *keep ? fs::path(keep) : tmp_ / "shots";
        fs::create_directories(shots_);
        prefix_ = std::string(shape_.name) + (theme == 3 ? "-festive-" : "-theme0-") + lang + "-";
        engine::sdl::SdlAppConfig cfg = sdltest::GameWindowConfig(tmp_ / "data");
        // The festive theme comes by itself on its days; the everyday one on any other.
        cfg.options.date = theme == 3 ? engine::LocalDate{2026, 12, 24} : engine::LocalDate{2026, 6, 10};
        cfg.options.windowW = shape_.w;
        cfg.options.windowH = shape_.h;
        cfg.options.fixedStep = true;  // the same frames, without waiting for the clock
        app_ = std::make_unique<SdlApp>(std::move(cfg));
        ASSERT_EQ(app_->Start(), 0) << app_->error();
        s_ = std::make_unique<sdltest::WindowSession>(*app_);
        s_->Steps(40);
        ui_ = UIManager::selfInstance;
        ASSERT_NE(ui_, nullptr);
        ASSERT_EQ(GameUser::Instance->nowTheme, theme);
        // The menu is up already: its labels follow the language at once, the rest as they show.
        ASSERT_TRUE(Localization::instance->switchLang(std::string(lang))) << lang;
        BasePanel::TranslateLabels(&Localization::getInstance(), ui_->node(), true);
    }
    void TearDown() override {
        s_.reset();
        if (app_) {
            EXPECT_EQ(app_->Finish(), 0);
        }
    }

    // Captures the window and checks what shows on it.
    // stripSeen: the strip is bright enough to find (not under two dimmings).
    void Capture(const std::string& screen, bool stripSeen = true) {
        const fs::path file = shots_ / (prefix_ + screen + ".png");
        ASSERT_TRUE(engine::rt().platform().CaptureScreenshot(file.string())) << screen;
        const float right = static_cast<float>(shape_.w), bottom = static_cast<float>(shape_.h);
        // Every button and text that shows lies inside the window.
        std::vector<engine::Button*> buttons;
        ui_->node().GetComponentsInChildren<engine::Button>(buttons);
        std::vector<engine::Label*> labels;
        ui_->node().GetComponentsInChildren<engine::Label>(labels);
        std::vector<Node*> shown;
        for (engine::Button* b : buttons) shown.push_back(&b->node());
        for (engine::Label* l : labels)
            if (!l->text.empty()) shown.push_back(&l->node());
        for (Node* n : shown) {
            if (!n->activeInHierarchy() || n->alpha <= 0) continue;
            const SDL_FRect r = PixelBox(*app_, *n);
            if (r.w - r.x < 1) continue;  // a bar of no length
            EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.w <= right + 1 && r.h <= bottom + 1)
                << prefix_ << screen << ": " << n->name() << " is cut by the window's edge (" << r.x << ", "
                << r.y << ") to (" << r.w << ", " << r.h << ")";
        }
        // The top strip's coloured hexagons keep to the window's top edge at every shape.
        Node* strip = ui_->topPanel->node().Find("topImg");
        if (stripSeen && strip && strip->activeInHierarchy()) {
            const SDL_FRect r = PixelBox(*app_, *strip);
            EXPECT_GT(VividPixels(file, static_cast<int>(r.x), static_cast<int>(r.w), 0,
                                  static_cast<int>(r.h - r.y)),
                      50)
                << prefix_ << screen << ": the top strip floats below the window's top edge";
        }
        ++captured_;
    }
    // A popup or panel node: while it shows, the top bar is beneath it.
    void ExpectAboveTheTopBar(Node* over, const std::string& screen) {
        ASSERT_NE(over, nullptr);
        EXPECT_GT(over->GetSiblingIndex(), ui_->topPanel->node().GetSiblingIndex())
            << screen << " is drawn beneath the top bar's buttons";
    }

    sdltest::TempDir tmp_;
    fs::path shots_;
    Shape shape_{};
    std::string prefix_;
    std::unique_ptr<SdlApp> app_;
    std::unique_ptr<sdltest::WindowSession> s_;
    UIManager* ui_ = nullptr;
    int captured_ = 0;
};

TEST_P(ScreenSet, EveryScreenAndPopup) {
    ASSERT_TRUE(Shown(ui_->menuPanel));
    Capture("menu");

    s_->Click(ui_->menuPanel->rateGo.get());
    s_->Steps(30);
    ExpectAboveTheTopBar(ui_->ratePanel.get(), "rate");
    Capture("rate");
    s_->Click(ui_->ratePanel->GetComponent<RatePanel>()->laterBtn.get());
    ASSERT_TRUE(s_->StepUntil([&] { return !ui_->ratePanel->activeSelf(); }, 60));

    Base::_instance->randomRewardindex = 1;
    Base::_instance->randomRewardCount = 3;
    ui_->rewardPopup->SetActive(true);
    s_->Steps(30);
    ExpectAboveTheTopBar(ui_->rewardPopup.get(), "reward");
    Capture("reward");
    s_->Click(ui_->rewardPopup->Find("popup/okBtn"));
    ASSERT_TRUE(s_->StepUntil([&] { return !ui_->rewardPopup->activeSelf(); }, 60));

    // Escape on the menu asks before leaving; Escape again stays.
    ConfirmPopup* confirm = ui_->confirmPopup.get();
    ASSERT_NE(confirm, nullptr);
    s_->Escape();
    s_->Steps(30);
    ASSERT_TRUE(confirm->asking());
    ExpectAboveTheTopBar(&confirm->node(), "quit");
    Capture("confirm-quit");
    s_->Escape();
    ASSERT_TRUE(s_->StepUntil([&] { return !confirm->asking(); }, 60));

    // The settings from the menu.
    s_->Click(ui_->menuPanel->node().Find("buttons/settingBtn"));
    ASSERT_TRUE(Shown(ui_->settingPanel));
    s_->Steps(30);
    Capture("settings");
    s_->Escape();
    ASSERT_TRUE(s_->StepUntil([&] { return Shown(ui_->menuPanel); }, 60));
    s_->Steps(10);

    // The guided game's first board, then a normal game.
    s_->Click(ui_->menuPanel->node().Find("buttons/startBtn"));
    ASSERT_TRUE(Shown(ui_->gamePanel));
    s_->Steps(90);
    Capture("guide");
    GameUser::Instance->guideStep = 4;
    ui_->gamePanel->UpdateLevel();
    s_->Steps(90);
    Capture("game");

    // A chain of three held, then remove mode.
    Game* game = Game::main;
    game->SetCellLevel(0, 0, 0);
    game->SetCellLevel(1, 0, 0);
    game->SetCellLevel(2, 0, 1);
    game->holdTouchTim = 0;
    s_->Steps(2);
    game->StartTouch(game->CellPosition(0, 0));
    game->HoldTouch(game->CellPosition(1, 0));
    game->HoldTouch(game->CellPosition(2, 0));
    s_->Steps(3);
    Capture("chain");
    game->EndTouch(game->CellPosition(2, 0));
    s_->Steps(60);
    auto* tips = engine::rt().tree().FindObjectOfType<RewardScriptableObject>();
    ASSERT_NE(tips, nullptr);
    tips->SetTipRemoveCount(2);
    s_->Click(ui_->gamePanel->removeGo.get());
    s_->Steps(20);
    Capture("remove");
    s_->Click(ui_->gamePanel->cancelGo.get());
    s_->Steps(10);

    // The pause, its restart question, and its settings.
    s_->Click(ui_->gamePanel->pauseBtn.get());
    ASSERT_TRUE(Shown(ui_->pausePanel));
    s_->Steps(30);
    ExpectAboveTheTopBar(&ui_->pausePanel->node(), "pause");
    Capture("pause");
    s_->Click(ui_->pausePanel->node().Find("window/restartBtn"));
    s_->Steps(30);
    ASSERT_TRUE(confirm->asking());
    Capture("confirm-restart", false);  // over the pause's dimming
    s_->Escape();
    ASSERT_TRUE(s_->StepUntil([&] { return !confirm->asking(); }, 60));
    s_->Click(ui_->pausePanel->node().Find("window/settingBtn"));
    ASSERT_TRUE(Shown(ui_->settingPanel));
    s_->Steps(30);
    ExpectAboveTheTopBar(&ui_->settingPanel->node(), "settings");
    Capture("pause-settings");
    s_->Escape();
    s_->Steps(20);
    s_->Click(ui_->pausePanel->node().Find("window/resumeBtn"));
    s_->Steps(20);

    // The revive offer over the finished board.
    Node* revive = &ui_->revivePanel->node();
    revive->SetActive(true);
    s_->Steps(40);
    ExpectAboveTheTopBar(revive, "revive");
    Capture("revive");
    revive->SetActive(false);
    s_->Steps(2);

    // The result of a game that set no record (the best line shows), rated already.
    engine::rt().prefs().SetInt(RatePanel::kRatedKey, 4);
    GameUser::Instance->bestRecord = 98765;
    ui_->gamePanel->board().score = 9000;
    ui_->gamePanel->ToPassPanel();
    ASSERT_TRUE(s_->StepUntil([&] { return Shown(ui_->passPanel) && !ui_->passPanel->isEnd; }, 300));
    s_->Steps(20);
    Capture("result");
    EXPECT_EQ(captured_, 14);
}

std::string Name(const ::testing::TestParamInfo<Param>& info) {
    std::string lang = std::get<2>(info.param);
    for (char& c : lang)
        if (c == '-') c = '_';
    return std::string(kShapes[std::get<0>(info.param)].name) +
           (std::get<1>(info.param) == 3 ? "Festive" : "Theme0") + "_" + lang;
}

INSTANTIATE_TEST_SUITE_P(Shots, ScreenSet,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Values(0, 3),
                                            ::testing::Values("en", "fr", "ru", "ja", "zh-Hant", "id")),
                         Name);

}  // namespace
