// The screens a new player sees in the first minute, in the default window: the revive offer in
// three scripts, the board while it refills and a chain of five tiles. Each is captured to a PNG
// (kept in $KOLVINA_SHOTS_DIR when set, to look at side by side), and each is checked for the
// faults that made them look unfinished.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Box.h"
#include "GameWindowTest.h"
#include "SdlTestSupport.h"
#include "Shot.h"
#include "board/Game.h"
#include "board/views/Dot.h"
#include "engine/core/Runtime.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/RevivePanel.h"
#include "screens/UIManager.h"
#include "services/Localization.h"

namespace {

using engine::Node;
using engine::Vec2;
using sdltest::Box;
using sdltest::BoxOf;

class ScreenLook : public sdltest::GameWindowTest<> {
  protected:
    void SetUp() override {
        engine::sdl::SdlAppConfig cfg = DefaultWindowConfig();
        cfg.options.date = engine::LocalDate{2026, 6, 10};
        OpenWindow(std::move(cfg), 40);
    }
    // Row 0 holds 2 2 4 4 8 from the left, every other tile apart from its equals, and the five
    // are held as one chain; `frames` frames later the chain shows.
    void HoldAChainOfFive(Game* game, int frames) {
        const int levels[] = {0, 0, 1, 1, 2};
        for (int x = 0; x < game->cellSizeX; ++x)
            for (int y = 0; y < game->cellSizeY; ++y)
                game->SetCellLevel(x, y, y == 0 && x < 5 ? levels[x] : 3 + (x * 7 + y * 3) % 9);
        game->holdTouchTim = 0;
        s_->Steps(2);
        game->StartTouch(game->CellPosition(0, 0));
        for (int x = 1; x < 5; ++x) game->HoldTouch(game->CellPosition(x, 0));
        ASSERT_EQ(game->linkLines.size(), 5u);
        s_->Steps(frames);
    }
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
    ASSERT_NO_FATAL_FAILURE(HoldAChainOfFive(game, 3));
    Capture("chain-of-five");
    game->EndTouch(game->CellPosition(4, 0));
    s_->Steps(12);
    Capture("game-refill");
}

TEST_F(ScreenLook, AMergeOfFiveNeverShowsATilesDigitsOnAnotherTilesBody) {
    StartGame();
    Game* game = Game::main;
    ASSERT_NE(game, nullptr);
    // 2 2 4 4 8, each with a number colour unlike the bodies it slides under.
    ASSERT_NO_FATAL_FAILURE(HoldAChainOfFive(game, 2));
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
            const sdltest::Shot shot(ShotFile("merge-frame"));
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
