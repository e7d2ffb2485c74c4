// One whole session through the window's input path (SDL events on the offscreen driver), as a
// player would go: menu, a game with a merge, pause, settings, resume, the end of the game, the
// result, the menu and leaving with Escape. The program exits 0 and the store keeps the record.
#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameWindowTest.h"
#include "board/Game.h"
#include "board/RegisterBoardComponents.h"
#include "board/views/Dot.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "persistence/GameUser.h"
#include "persistence/PersistenceComponents.h"
#include "persistence/RewardScriptableObject.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RegisterScreensComponents.h"
#include "screens/RevivePanel.h"
#include "screens/SettingPanel.h"
#include "screens/UIManager.h"
#include "services/Base.h"
#include "services/RegisterServicesComponents.h"
#include "services/ads/AdPlaceholder.h"

namespace {

class WholeProgram : public sdltest::GameWindowTest<> {
  protected:
    void SetUp() override { OpenWindow(sdltest::GameWindowConfig(tmp_ / "data"), 30); }
};

TEST_F(WholeProgram, MenuGamePauseSettingsResultAndLeave) {
    MenuPanel* menu = ui_->menuPanel;
    GamePanel* game = ui_->gamePanel;
    ASSERT_TRUE(Shown(menu)) << "the window opens on the menu";

    // Start: a first-time player gets the guided game; the first guided move by mouse drag.
    s_->Click(menu->node().Find("buttons/startBtn"));
    ASSERT_TRUE(Shown(game));
    Game* board = Game::main;
    ASSERT_TRUE(s_->StepUntil([&] { return board->holdTouchTim <= 0 && board->guideDot.size() >= 2; }, 120));
    Dot* a = board->guideDot[0];
    Dot* b = board->guideDot[1];
    const int stepBefore = GameUser::Instance->guideStep;
    s_->Mouse(SDL_MOUSEMOTION, s_->PixelOf(&a->node()));
    s_->Mouse(SDL_MOUSEBUTTONDOWN, s_->PixelOf(&a->node()));
    s_->Steps(1);
    s_->Mouse(SDL_MOUSEMOTION, s_->PixelOf(&b->node()));
    s_->Steps(1);
    s_->Mouse(SDL_MOUSEBUTTONUP, s_->PixelOf(&b->node()));
    s_->Steps(2);
    EXPECT_EQ(GameUser::Instance->guideStep, stepBefore + 1) << "the dragged chain merged";

    // Pause, settings, back to the pause, resume.
    s_->Click(game->pauseBtn.get());
    ASSERT_TRUE(Shown(ui_->pausePanel));
    s_->Click(ui_->pausePanel->node().Find("window/settingBtn"));
    ASSERT_TRUE(Shown(ui_->settingPanel));
    s_->Escape();
    s_->Steps(2);
    ASSERT_TRUE(Shown(ui_->pausePanel)) << "the settings close back to the pause";
    // Restart asks first: Escape cancels and the game stays as it was.
    ConfirmPopup* confirm = ui_->confirmPopup.get();
    ASSERT_NE(confirm, nullptr);
    board->state.score = 300;
    const int guideStep = GameUser::Instance->guideStep;
    s_->Click(ui_->pausePanel->node().Find("window/restartBtn"));
    ASSERT_TRUE(confirm->asking());
    s_->Steps(30);
    s_->Escape();
    ASSERT_TRUE(s_->StepUntil([&] { return !confirm->asking(); }, 60));
    EXPECT_TRUE(Shown(ui_->pausePanel));
    EXPECT_EQ(board->state.score, 300) << "cancel keeps the game";
    EXPECT_EQ(GameUser::Instance->guideStep, guideStep);
    // Asked again and confirmed by keys: the confirm button is to the right of cancel.
    s_->Click(ui_->pausePanel->node().Find("window/restartBtn"));
    ASSERT_TRUE(confirm->asking());
    s_->Steps(30);
    s_->Key(SDL_SCANCODE_RIGHT);
    s_->Key(SDL_SCANCODE_RIGHT);
    s_->Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(s_->StepUntil([&] { return !Shown(ui_->pausePanel); }, 60))
        << "confirmed: the game starts again";
    EXPECT_EQ(board->state.status, PLAYSTATUS::RUN);
    EXPECT_EQ(game->targetScore(), 0);
    s_->Steps(30);
    s_->Click(game->pauseBtn.get());
    ASSERT_TRUE(Shown(ui_->pausePanel));
    s_->Click(ui_->pausePanel->node().Find("window/resumeBtn"));
    ASSERT_FALSE(Shown(ui_->pausePanel));
    EXPECT_EQ(board->state.status, PLAYSTATUS::RUN);

    // The rest of the guide is skipped, then a board without a move ends the game.
    GameUser::Instance->guideStep = 4;
    game->UpdateLevel();
    ASSERT_TRUE(s_->StepUntil([&] { return board->holdTouchTim <= 0; }, 240));
    for (int x = 0; x < board->cellSizeX; ++x)
        for (int y = 0; y < board->cellSizeY; ++y) board->SetCellLevel(x, y, 10 + x * 6 + y);
    board->holdTouchTim = 0.01f;
    ASSERT_TRUE(s_->StepUntil([&] { return Shown(ui_->revivePanel) || Shown(ui_->passPanel); }, 300));
    if (Shown(ui_->revivePanel)) s_->Click(ui_->revivePanel->node().Find("window/closeBtn"));
    ASSERT_TRUE(s_->StepUntil([&] { return Shown(ui_->passPanel) && !ui_->passPanel->isEnd; }, 300));

    // The result asks for a rating: Escape closes the popup, the next one goes to the menu.
    ASSERT_TRUE(ui_->ratePanel->activeSelf());
    s_->Escape();
    ASSERT_TRUE(s_->StepUntil([&] { return !ui_->ratePanel->activeSelf(); }, 60));
    EXPECT_TRUE(Shown(ui_->passPanel));
    // Back to the menu with Escape, and leave with Escape.
    s_->Escape();
    s_->Steps(2);
    ASSERT_TRUE(Shown(menu));
    // Leaving is asked first: Escape again stays, the quit button leaves.
    s_->Escape();
    s_->Steps(30);
    ASSERT_TRUE(ui_->confirmPopup->asking());
    EXPECT_FALSE(app_->quitRequested());
    s_->Escape();
    ASSERT_TRUE(s_->StepUntil([&] { return !ui_->confirmPopup->asking(); }, 60));
    EXPECT_FALSE(app_->quitRequested()) << "cancelled";
    EXPECT_TRUE(Shown(menu));
    s_->Escape();
    s_->Steps(30);
    const SDL_Point quit = s_->PixelOf(ui_->confirmPopup->node().Find("popup/quitBtn"));
    s_->Mouse(SDL_MOUSEMOTION, quit);
    s_->Mouse(SDL_MOUSEBUTTONDOWN, quit);
    s_->Steps(1);
    s_->Mouse(SDL_MOUSEBUTTONUP, quit);
    EXPECT_FALSE(s_->StepUntil([] { return false; }, 5)) << "confirmed: the program ends";
    EXPECT_TRUE(app_->quitRequested());
    Close();  // it ends cleanly

    auto store = engine::SqlitePreferenceStore::Open(tmp_ / "data" / "preferences.sqlite");
    ASSERT_NE(store, nullptr);
    auto record = nlohmann::json::parse(store->GetString("key_useInfo", "{}"));
    EXPECT_EQ(record.value("guideStep", 0), 4);
    EXPECT_GE(record.value("bestRecord", -1), 0) << "the finished game's score is the best";
    EXPECT_TRUE(record.value("lastGames", nlohmann::json::array()).empty()) << "no unfinished game is kept";
}

// A first session from a fresh data folder: the four guided boards played by mouse, then the
// normal game with each tip used once by mouse; the light tip, used up, is first given at once
// (a desktop plays no ad). The store holds the finished guide, the tip counts and the game as it
// stands after the last tip.
TEST_F(WholeProgram, GuideThenEveryTipByMouse) {
    GamePanel* panel = ui_->gamePanel;
    auto stored = [&] { return engine::SqlitePreferenceStore::Open(tmp_ / "data" / "preferences.sqlite"); };
    auto storedRecord = [&] { return nlohmann::json::parse(stored()->GetString("key_useInfo", "{}")); };

    s_->Click(ui_->menuPanel->node().Find("buttons/startBtn"));
    ASSERT_TRUE(Shown(panel));
    Game* board = Game::main;
    const size_t tiles[4] = {2, 3, 4, 5};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(testing::Message() << "guide board " << step);
        ASSERT_TRUE(s_->StepUntil([&] { return board->guideDot.size() == tiles[step]; }, 180));
        ASSERT_EQ(GameUser::Instance->guideStep, step);
        // Along the chain the hand shows, a frame per tile.
        std::vector<Dot*> chain(board->guideDot.begin(), board->guideDot.end());
        s_->Mouse(SDL_MOUSEMOTION, s_->PixelOf(&chain.front()->node()));
        s_->Mouse(SDL_MOUSEBUTTONDOWN, s_->PixelOf(&chain.front()->node()));
        s_->Steps(1);
        for (size_t i = 1; i < chain.size(); ++i) {
            s_->Mouse(SDL_MOUSEMOTION, s_->PixelOf(&chain[i]->node()));
            s_->Steps(1);
        }
        s_->Mouse(SDL_MOUSEBUTTONUP, s_->PixelOf(&chain.back()->node()));
        s_->Steps(2);
        EXPECT_EQ(GameUser::Instance->guideStep, step + 1);
    }
    EXPECT_FALSE(board->isGuide);
    EXPECT_EQ(panel->targetScore(), 18) << "the last guided merge scores";
    EXPECT_EQ(storedRecord().value("guideStep", 0), 4);
    auto full = [&] {
        for (auto& column : board->dots)
            for (Dot* d : column)
                if (!d) return false;
        return board->holdTouchTim <= 0;
    };
    ASSERT_TRUE(s_->StepUntil(full, 240)) << "the board fills around the merged tile";

    // Light: none owned, so its button offers the video, which pays one.
    engine::Node* lightBtn = panel->lightGo.get();
    engine::Node* lightVideo = lightBtn->Find("video");
    ASSERT_TRUE(lightVideo->activeInHierarchy()) << "the video badge on a used-up tip";
    s_->Click(lightBtn);
    EXPECT_EQ(engine::rt().tree().FindObjectOfType<ads::AdPlaceholder>(), nullptr) << "no ad screen";
    EXPECT_EQ(stored()->GetInt("LightTip", -1), 1);
    EXPECT_FALSE(lightVideo->activeInHierarchy());
    EXPECT_EQ(lightBtn->Find("count")->GetComponent<engine::Label>()->text, "1")
        << "the screen shows the store's count";
    s_->Click(lightBtn);
    EXPECT_EQ(board->state.tipStatus, TIPSTATUS::LIGHT);
    EXPECT_EQ(stored()->GetInt("LightTip", -1), 0);
    s_->Click(panel->cancelGo.get());
    EXPECT_EQ(board->state.tipStatus, TIPSTATUS::NONE);

    // Remove and undo, from tips the player was given (as the top bar's random reward does).
    RewardScriptableObject::instance->SetTipRemoveCount(1);
    RewardScriptableObject::instance->SetTipUndoCount(1);
    Base::_instance->UpdateCount();
    s_->Click(panel->removeGo.get());
    ASSERT_EQ(board->state.tipStatus, TIPSTATUS::REMOVE);
    Dot* gone = board->dots[3][2];
    s_->Click(&gone->node());  // a quick tap
    EXPECT_NE(board->dots[3][2].get(), gone);
    EXPECT_EQ(board->state.tipStatus, TIPSTATUS::NONE);
    EXPECT_EQ(stored()->GetInt("RemoveTip", -1), 0);
    ASSERT_TRUE(s_->StepUntil([&] { return board->holdTouchTim <= 0; }, 240));
    const std::vector<int32_t> removed = board->CellLevels();
    s_->Click(panel->undoGo.get());
    EXPECT_FALSE(board->state.undoDotList);
    EXPECT_NE(board->CellLevels(), removed) << "the removed tile is back";
    s_->Steps(60);

    auto prefs = stored();
    EXPECT_EQ(prefs->GetInt("LightTip", -1), 0);
    EXPECT_EQ(prefs->GetInt("RemoveTip", -1), 0);
    EXPECT_EQ(prefs->GetInt("UndoTip", -1), 0);
    EXPECT_FALSE(prefs->HasKey(RewardScriptableObject::PendingKey));
    auto record = nlohmann::json::parse(prefs->GetString("key_useInfo", "{}"));
    EXPECT_EQ(record.value("lastGames", std::vector<int32_t>{}), board->CellLevels())
        << "the game is stored as the undo left it";
    EXPECT_EQ(record.value("lastRecord", int64_t{-1}), 18);
    Close();  // it ends cleanly
}

}  // namespace
