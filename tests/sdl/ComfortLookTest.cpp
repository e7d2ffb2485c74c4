// The comfort page and the controls sheet as a player reaches them in the default window: by the
// mouse, by the keys (F1, Escape, Ctrl+Z), with the choices stored and applied at once. Each
// screen is captured to a PNG (kept in $KOLVINA_SHOTS_DIR when set, to look at), and a board in
// the safe palette is also written as seen through the three dichromacies.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Dichromacy.h"
#include "GameWindowTest.h"
#include "board/Game.h"
#include "board/Res.h"
#include "board/views/Dot.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/PngFile.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/FocusManager.h"
#include "persistence/ComfortSettings.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "screens/ComfortPanel.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/SettingPanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/Localization.h"

namespace {

using engine::Node;
namespace fs = std::filesystem;

using dichromacy::kDeuteranopia;
using dichromacy::kProtanopia;
using dichromacy::kTritanopia;
using dichromacy::Mat;

// A PNG as seen through m, written to out; false when it cannot be read or written.
bool Simulate(const fs::path& in, const fs::path& out, const Mat& m) {
    SDL_Surface* loaded = engine::sdl::PngFile::Load(in);
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8* p = px + y * s->pitch + x * 4;
            const std::array<double, 3> v = dichromacy::Seen(m, p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
            for (size_t i = 0; i < 3; ++i)
                p[i] = static_cast<Uint8>(std::lround(dichromacy::ToGamma(v[i]) * 255));
        }
    const bool ok = engine::sdl::PngFile::Save(s, out);
    SDL_FreeSurface(s);
    return ok;
}

class ComfortLook : public sdltest::GameWindowTest<> {
  protected:
    void SetUp() override { Open(); }
    void Open() {
        engine::sdl::SdlAppConfig cfg = DefaultWindowConfig();
        cfg.options.date = engine::LocalDate{2026, 6, 10};
        OpenWindow(std::move(cfg), 40);
    }
    Node* Comfort(const char* path) { return ui_->comfortPage->Find(path); }
    void OpenComfort() {
        s_->Click(ui_->menuPanel->node().Find("buttons/settingBtn"));
        s_->Steps(30);
        ASSERT_TRUE(ui_->settingPanel->node().activeInHierarchy());
        s_->Click(ui_->settingPanel->node().Find("window/comfortBtn"));
        s_->Steps(30);
        ASSERT_TRUE(ui_->comfortPage->activeInHierarchy());
    }
};

TEST_F(ComfortLook, ThePageStoresEachChoiceAndTheRestartKeepsThem) {
    s_->Click(ui_->menuPanel->node().Find("buttons/settingBtn"));
    s_->Steps(30);
    Capture("settings");
    s_->Click(ui_->settingPanel->node().Find("window/comfortBtn"));
    s_->Steps(30);
    ASSERT_TRUE(ui_->comfortPage->activeInHierarchy());
    Capture("comfort-page");

    // Volume: two steps down by the mouse, then a press at the bar's right end.
    s_->Click(Comfort("popup/volDown"));
    s_->Click(Comfort("popup/volDown"));
    EXPECT_EQ(ComfortSettings::Volume(), 80);
    EXPECT_FLOAT_EQ(AudioSystem::volume, 0.8f);
    s_->Click(Comfort("popup/volUp"));
    EXPECT_EQ(ComfortSettings::Volume(), 90);
    s_->Click(Comfort("popup/safeBtn"));
    s_->Click(Comfort("popup/textBtn"));
    s_->Click(Comfort("popup/motionBtn"));
    EXPECT_TRUE(ComfortSettings::SafeColors());
    EXPECT_TRUE(Res::safeColors);
    EXPECT_TRUE(engine::rt().tree().presentation().reducedMotion);
    EXPECT_FLOAT_EQ(engine::rt().tree().presentation().textScale, 1.25f);
    s_->Steps(20);
    Capture("comfort-page-bigger");
    auto* state = Comfort("popup/textBtn/state/stateText")->GetComponent<engine::Label>();
    EXPECT_EQ(state->text, "On");

    // The keys reach it too: Tab along the buttons to the volume's step down, Enter presses it.
    auto* focus = engine::rt().tree().FindObjectOfType<engine::FocusManager>();
    ASSERT_NE(focus, nullptr);
    Node* down = Comfort("popup/volDown");
    for (int i = 0; i < 12 && !(focus->focused() && &focus->focused()->node() == down); ++i)
        s_->Key(SDL_SCANCODE_TAB);
    ASSERT_NE(focus->focused(), nullptr);
    ASSERT_EQ(&focus->focused()->node(), down);
    s_->Key(SDL_SCANCODE_RETURN);
    s_->Steps(2);
    EXPECT_EQ(ComfortSettings::Volume(), 80);
    // Escape closes the page and leaves the settings showing.
    s_->Escape();
    s_->Steps(30);
    EXPECT_FALSE(ui_->comfortPage->activeInHierarchy());
    EXPECT_TRUE(ui_->settingPanel->node().activeInHierarchy());

    Close();
    Open();
    EXPECT_EQ(ComfortSettings::Volume(), 80);
    EXPECT_FLOAT_EQ(AudioSystem::volume, 0.8f);
    EXPECT_TRUE(Res::safeColors);
    EXPECT_TRUE(engine::rt().tree().presentation().reducedMotion);
    EXPECT_FLOAT_EQ(engine::rt().tree().presentation().textScale, 1.25f);
    // The menu and a game as they now look.
    Capture("menu-bigger");
    StartGame();
    Capture("game-bigger-safe");
    Res::safeColors = false;
}

TEST_F(ComfortLook, F1AndTheQuestionMarkOpenTheControlsSheet) {
    OpenComfort();
    s_->Click(Comfort("popup/helpBtn"));
    s_->Steps(30);
    ASSERT_TRUE(ui_->controlsSheet->activeInHierarchy());
    Capture("controls-sheet");
    // The back key closes the sheet first, then the page under it.
    s_->Escape();
    s_->Steps(30);
    EXPECT_FALSE(ui_->controlsSheet->activeInHierarchy());
    EXPECT_TRUE(ui_->comfortPage->activeInHierarchy());
    s_->Escape();
    s_->Steps(30);
    EXPECT_FALSE(ui_->comfortPage->activeInHierarchy());

    // On the board's screen F1 opens it over the game and F1 again closes it.
    s_->Escape();
    s_->Steps(30);
    StartGame();
    s_->Key(SDL_SCANCODE_F1);
    s_->Steps(30);
    EXPECT_TRUE(ui_->controlsSheet->activeInHierarchy());
    ASSERT_TRUE(Localization::instance->switchLang(std::string("ru")));
    ui_->controlsSheet->SetActive(false);
    ui_->controlsSheet->SetActive(true);
    s_->Steps(30);
    Capture("controls-sheet-ru");
    s_->Key(SDL_SCANCODE_F1);
    s_->Steps(30);
    EXPECT_FALSE(ui_->controlsSheet->activeInHierarchy());
    EXPECT_TRUE(ui_->gamePanel->node().activeInHierarchy());
}

TEST_F(ComfortLook, CtrlZUndoesByTheUndoTipsRules) {
    StartGame();
    Game* game = Game::main;
    ASSERT_NE(game, nullptr);
    auto* tips = RewardScriptableObject::instance.Get();
    ASSERT_NE(tips, nullptr);
    tips->SetTipUndoCount(2);
    // Nothing to undo yet: the undo tip is not paid.
    s_->Key(SDL_SCANCODE_Z, KMOD_LCTRL);
    s_->Steps(5);
    EXPECT_EQ(tips->tipUndoCount(), 2);
    // A move, then Ctrl+Z takes it back and pays one tip; Z alone does nothing. The rest of the
    // board is one level, so the game goes on whatever falls in.
    const int levels[] = {0, 0, 1};
    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y) game->SetCellLevel(x, y, y == 0 && x < 3 ? levels[x] : 6);
    game->holdTouchTim = 0;
    s_->Steps(2);
    const int64_t before = game->state.score;
    game->StartTouch(game->CellPosition(0, 0));
    game->HoldTouch(game->CellPosition(1, 0));
    game->HoldTouch(game->CellPosition(2, 0));
    game->EndTouch(game->CellPosition(2, 0));
    ASSERT_TRUE(s_->StepUntil([&] { return !game->IsSettling(); }, 300));
    ASSERT_GT(game->state.score, before);
    s_->Key(SDL_SCANCODE_Z);
    s_->Steps(5);
    EXPECT_EQ(tips->tipUndoCount(), 2);
    s_->Key(SDL_SCANCODE_Z, KMOD_LCTRL);
    s_->Steps(5);
    EXPECT_EQ(tips->tipUndoCount(), 1);
    EXPECT_EQ(game->state.score, before);
}

TEST_F(ComfortLook, ABoardInTheSafePaletteThroughTheThreeSimulations) {
    OpenComfort();
    s_->Click(Comfort("popup/safeBtn"));
    s_->Escape();
    s_->Steps(30);
    s_->Escape();
    s_->Steps(30);
    StartGame();
    Game* game = Game::main;
    ASSERT_NE(game, nullptr);
    // Every level of the palette on the board, several times over.
    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y) game->SetCellLevel(x, y, (x * game->cellSizeY + y) % 15);
    s_->Steps(10);
    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y) {
            Dot* d = game->DotAt(x, y);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->imgDot->color, Res::ColorOfLevel(d->numberLevel, true));
            EXPECT_TRUE(d->markDot->node().activeInHierarchy());
        }
    Capture("safe-board");
    const fs::path board = shots_ / "safe-board.png";
    EXPECT_TRUE(Simulate(board, shots_ / "safe-board-protanopia.png", kProtanopia));
    EXPECT_TRUE(Simulate(board, shots_ / "safe-board-deuteranopia.png", kDeuteranopia));
    EXPECT_TRUE(Simulate(board, shots_ / "safe-board-tritanopia.png", kTritanopia));
    Res::safeColors = false;
}

}  // namespace
