// The screens a new player sees in the first minute, in the default window: the revive offer in
// three scripts, the board while it refills and a chain of five tiles. Each is captured to a PNG
// (kept in $KOLVINA_SHOTS_DIR when set, to look at side by side), and each is checked for the
// faults that made them look unfinished.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "SdlTestSupport.h"
#include "WindowSession.h"
#include "app/GameComponents.h"
#include "app/GameInfo.h"
#include "board/Game.h"
#include "board/views/Dot.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "persistence/GameUser.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/RevivePanel.h"
#include "screens/UIManager.h"
#include "services/Localization.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::sdl::SdlApp;
namespace fs = std::filesystem;

using sdltest::Box;
using sdltest::BoxOf;

class ScreenLook : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* keep = std::getenv("KOLVINA_SHOTS_DIR");
        shots_ = keep && *keep ? fs::path(keep) : tmp_ / "shots";
        fs::create_directories(shots_);
        engine::sdl::SdlAppConfig cfg;
        cfg.app = KolvinaInfo();
        cfg.options.headless = false;
        cfg.options.dataDir = (tmp_ / "data").string();
        cfg.options.date = engine::LocalDate{2026, 6, 10};
        cfg.options.windowW = 540;  // the default window
        cfg.options.windowH = 960;
        cfg.registerComponents = RegisterGameComponents;
        app_ = std::make_unique<SdlApp>(std::move(cfg));
        ASSERT_EQ(app_->Start(), 0) << app_->error();
        s_ = std::make_unique<sdltest::WindowSession>(*app_);
        s_->Steps(40);
        ui_ = UIManager::selfInstance;
        ASSERT_NE(ui_, nullptr);
    }
    void TearDown() override {
        s_.reset();
        if (app_) {
            EXPECT_EQ(app_->Finish(), 0);
        }
    }
    void StartGame() {
        GameUser::Instance->guideStep = 4;
        s_->Click(ui_->menuPanel->node().Find("buttons/startBtn"));
        ASSERT_TRUE(ui_->gamePanel->node().activeInHierarchy());
        s_->Steps(90);
    }
    void Capture(const std::string& name) {
        ASSERT_TRUE(engine::rt().platform().CaptureScreenshot((shots_ / (name + ".png")).string())) << name;
    }

    sdltest::TempDir tmp_;
    fs::path shots_;
    std::unique_ptr<SdlApp> app_;
    std::unique_ptr<sdltest::WindowSession> s_;
    UIManager* ui_ = nullptr;
};

TEST_F(ScreenLook, ReviveOfferInThreeScriptsLeavesThePlayTimeInSight) {
    StartGame();
    for (const char* lang : {"en", "ru", "zh-Hant"}) {
        ASSERT_TRUE(Localization::instance->switchLang(std::string(lang))) << lang;
        Node* revive = &ui_->revivePanel->node();
        revive->SetActive(true);
        s_->Steps(40);
        Capture(std::string("revive-") + lang);
        Node* card = revive->Find("window");
        ASSERT_NE(card, nullptr);
        Node* time = ui_->gamePanel->costTimeGo.get();
        ASSERT_NE(time, nullptr);
        EXPECT_FALSE(BoxOf(*card).Overlaps(BoxOf(*time))) << lang << ": the card covers the play time";
        revive->SetActive(false);
        s_->Steps(2);
    }
}

TEST_F(ScreenLook, RefillAndAChainOfFive) {
    StartGame();
    Game* game = Game::main;
    ASSERT_NE(game, nullptr);
    // Row 0 holds 2 2 4 4 8 from the left; every other tile is apart from its equals.
    const int levels[] = {0, 0, 1, 1, 2};
    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y)
            game->SetCellLevel(x, y, y == 0 && x < 5 ? levels[x] : 3 + (x * 7 + y * 3) % 9);
    game->holdTouchTim = 0;
    s_->Steps(2);
    game->StartTouch(game->CellPosition(0, 0));
    for (int x = 1; x < 5; ++x) game->HoldTouch(game->CellPosition(x, 0));
    ASSERT_EQ(game->linkLines.size(), 5u);
    s_->Steps(3);
    Capture("chain-of-five");
    game->EndTouch(game->CellPosition(4, 0));
    s_->Steps(12);
    Capture("game-refill");
}

// A window pixel as 0xRRGGBB, from a PNG capture.
class Shot {
  public:
    explicit Shot(const fs::path& file) {
        if (SDL_Surface* s = IMG_Load(file.c_str())) {
            rgb_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Shot() { SDL_FreeSurface(rgb_); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    bool ok() const { return rgb_ != nullptr; }
    sdltest::Rgba At(int x, int y) const {
        if (!rgb_ || x < 0 || y < 0 || x >= rgb_->w || y >= rgb_->h) return {0, 0, 0, 0};
        Uint32 v = static_cast<const Uint32*>(rgb_->pixels)[y * rgb_->pitch / 4 + x];
        Uint8 r, g, b;
        SDL_GetRGB(v, rgb_->format, &r, &g, &b);
        return {r, g, b, 255};
    }

  private:
    SDL_Surface* rgb_ = nullptr;
};

TEST_F(ScreenLook, AMergeOfFiveNeverShowsATilesDigitsOnAnotherTilesBody) {
    StartGame();
    Game* game = Game::main;
    ASSERT_NE(game, nullptr);
    // Row 0 holds 2 2 4 4 8 from the left, each with a number colour unlike the bodies it slides under.
    const int levels[] = {0, 0, 1, 1, 2};
    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y)
            game->SetCellLevel(x, y, y == 0 && x < 5 ? levels[x] : 3 + (x * 7 + y * 3) % 9);
    game->holdTouchTim = 0;
    s_->Steps(2);
    game->StartTouch(game->CellPosition(0, 0));
    for (int x = 1; x < 5; ++x) game->HoldTouch(game->CellPosition(x, 0));
    ASSERT_EQ(game->linkLines.size(), 5u);
    s_->Steps(2);
    game->EndTouch(game->CellPosition(4, 0));
    const engine::sdl::Viewport& vp = app_->viewport();
    auto pixels = [&](const Box& b) {
        const Vec2 p0 = vp.ToPixels({b.x0, b.y1}), p1 = vp.ToPixels({b.x1, b.y0});
        return SDL_Rect{static_cast<int>(std::ceil(p0.x)), static_cast<int>(std::ceil(p0.y)),
                        static_cast<int>(p1.x - std::ceil(p0.x)), static_cast<int>(p1.y - std::ceil(p0.y))};
    };
    int overlapsSeen = 0;
    for (int frame = 0; frame < 24; ++frame) {
        s_->Steps(1);
        // The tiles in drawing order: a later one covers an earlier one.
        std::vector<Dot*> dots;
        for (Node* n : game->dotsParent->children())
            if (n->activeInHierarchy())
                if (Dot* d = n->GetComponent<Dot>(); d && d->labDot && d->imgDot) dots.push_back(d);
        for (size_t a = 0; a < dots.size(); ++a) {
            const SDL_Rect digits = pixels(BoxOf(dots[a]->labDot->node()));
            const engine::Color ink = dots[a]->labDot->color;
            const sdltest::Rgba inkPx{static_cast<Uint8>(ink.r * 255), static_cast<Uint8>(ink.g * 255),
                                      static_cast<Uint8>(ink.b * 255), 255};
            // The middle of each later tile's body that the digits' box reaches: its hexagon holds
            // the circle inside its box.
            struct Covered {
                size_t b;
                SDL_Rect both;
                float cx, cy, r;
            };
            std::vector<Covered> covered;
            for (size_t b = a + 1; b < dots.size(); ++b) {
                const SDL_Rect body = pixels(BoxOf(dots[b]->imgDot->node()));
                SDL_Rect both{};
                if (!SDL_IntersectRect(&digits, &body, &both)) continue;
                const engine::Color own = dots[b]->imgDot->color;
                const sdltest::Rgba bodyPx{static_cast<Uint8>(own.r * 255), static_cast<Uint8>(own.g * 255),
                                           static_cast<Uint8>(own.b * 255), 255};
                if (sdltest::Near(inkPx, bodyPx, 40)) continue;  // digits that could not be told apart
                covered.push_back({b, both, static_cast<float>(body.x) + static_cast<float>(body.w) / 2,
                                   static_cast<float>(body.y) + static_cast<float>(body.h) / 2,
                                   0.38f * static_cast<float>(std::min(body.w, body.h))});
            }
            if (covered.empty()) continue;
            // The same frame drawn again with this tile's digits the only text on the board.
            std::vector<float> alphas;
            for (Dot* d : dots) alphas.push_back(d->labDot->color.a);
            for (Dot* d : dots)
                if (d != dots[a]) d->labDot->color.a = 0;
            Capture("merge-frame");
            for (size_t i = 0; i < dots.size(); ++i) dots[i]->labDot->color.a = alphas[i];
            Shot shot(shots_ / "merge-frame.png");
            ASSERT_TRUE(shot.ok());
            for (const Covered& c : covered) {
                int inside = 0, inked = 0;
                for (int y = c.both.y; y < c.both.y + c.both.h; ++y)
                    for (int x = c.both.x; x < c.both.x + c.both.w; ++x) {
                        const float dx = static_cast<float>(x) - c.cx, dy = static_cast<float>(y) - c.cy;
                        if (dx * dx + dy * dy > c.r * c.r) continue;
                        ++inside;
                        if (sdltest::Near(shot.At(x, y), inkPx, 24)) ++inked;
                    }
                if (inside > 0) ++overlapsSeen;
                EXPECT_EQ(inked, 0) << "frame " << frame << ": the digits of tile " << a << " show on tile "
                                    << c.b;
            }
        }
    }
    // The sliding tiles did pass over the target's body.
    EXPECT_GT(overlapsSeen, 4);
}

TEST_F(ScreenLook, AButtonHeldDownLooksPressedUntilThePointerLeavesIt) {
    Node* start = ui_->menuPanel->node().Find("buttons/startBtn");
    ASSERT_NE(start, nullptr);
    auto* button = start->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    const SDL_Point on = s_->PixelOf(start);
    s_->Mouse(SDL_MOUSEMOTION, on);
    s_->Mouse(SDL_MOUSEBUTTONDOWN, on);
    s_->Steps(2);
    EXPECT_TRUE(button->pressed());
    Capture("menu-pressed");
    // Dragged off it and let go there: it springs back and the game does not start.
    s_->Mouse(SDL_MOUSEMOTION, {on.x, on.y + 200});
    s_->Steps(1);
    EXPECT_FALSE(button->pressed());
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = SDL_BUTTON_LEFT;
    up.button.x = on.x;
    up.button.y = on.y + 200;
    SDL_PushEvent(&up);
    s_->Steps(5);
    EXPECT_FALSE(button->pressed());
    EXPECT_TRUE(ui_->menuPanel->node().activeInHierarchy());
    EXPECT_FALSE(ui_->gamePanel->node().activeInHierarchy());
}

}  // namespace
