// One whole session through the window's input path (SDL events on the offscreen driver), as a
// player would go: menu, a game with a merge, pause, settings, resume, the end of the game, the
// result, the menu and leaving with Escape. The program exits 0 and the store keeps the record.
#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ScreenTestSupport.h"
#include "SdlTestSupport.h"
#include "WindowSession.h"
#include "app/GameComponents.h"
#include "app/GameInfo.h"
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

using engine::sdl::SdlApp;

using Session = sdltest::WindowSession;

using sdltest::Shown;

TEST(WholeProgram, MenuGamePauseSettingsResultAndLeave) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::GameWindowConfig(tmp / "data"));
    ASSERT_EQ(app.Start(), 0) << app.error();
    Session s(app);
    s.Steps(30);
    UIManager* ui = UIManager::selfInstance;
    ASSERT_NE(ui, nullptr);
    MenuPanel* menu = ui->menuPanel;
    GamePanel* game = ui->gamePanel;
    ASSERT_TRUE(Shown(menu)) << "the window opens on the menu";

    // Start: a first-time player gets the guided game; the first guided move by mouse drag.
    s.Click(menu->node().Find("buttons/startBtn"));
    ASSERT_TRUE(Shown(game));
    Game* board = Game::main;
    ASSERT_TRUE(s.StepUntil([&] { return board->holdTouchTim <= 0 && board->guideDot.size() >= 2; }, 120));
    Dot* a = board->guideDot[0];
    Dot* b = board->guideDot[1];
    const int stepBefore = GameUser::Instance->guideStep;
    s.Mouse(SDL_MOUSEMOTION, s.PixelOf(&a->node()));
    s.Mouse(SDL_MOUSEBUTTONDOWN, s.PixelOf(&a->node()));
    s.Steps(1);
    s.Mouse(SDL_MOUSEMOTION, s.PixelOf(&b->node()));
    s.Steps(1);
    s.Mouse(SDL_MOUSEBUTTONUP, s.PixelOf(&b->node()));
    s.Steps(2);
    EXPECT_EQ(GameUser::Instance->guideStep, stepBefore + 1) << "the dragged chain merged";

    // Pause, settings, back to the pause, resume.
    s.Click(game->pauseBtn.get());
    ASSERT_TRUE(Shown(ui->pausePanel));
    s.Click(ui->pausePanel->node().Find("window/settingBtn"));
    ASSERT_TRUE(Shown(ui->settingPanel));
    s.Escape();
    s.Steps(2);
    ASSERT_TRUE(Shown(ui->pausePanel)) << "the settings close back to the pause";
    // Restart asks first: Escape cancels and the game stays as it was.
    ConfirmPopup* confirm = ui->confirmPopup.get();
    ASSERT_NE(confirm, nullptr);
    board->state.score = 300;
    const int guideStep = GameUser::Instance->guideStep;
    s.Click(ui->pausePanel->node().Find("window/restartBtn"));
    ASSERT_TRUE(confirm->asking());
    s.Steps(30);
    s.Escape();
    ASSERT_TRUE(s.StepUntil([&] { return !confirm->asking(); }, 60));
    EXPECT_TRUE(Shown(ui->pausePanel));
    EXPECT_EQ(board->state.score, 300) << "cancel keeps the game";
    EXPECT_EQ(GameUser::Instance->guideStep, guideStep);
    // Asked again and confirmed by keys: the confirm button is to the right of cancel.
    s.Click(ui->pausePanel->node().Find("window/restartBtn"));
    ASSERT_TRUE(confirm->asking());
    s.Steps(30);
    s.Key(SDL_SCANCODE_RIGHT);
    s.Key(SDL_SCANCODE_RIGHT);
    s.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(s.StepUntil([&] { return !Shown(ui->pausePanel); }, 60))
        << "confirmed: the game starts again";
    EXPECT_EQ(board->state.status, PLAYSTATUS::RUN);
    EXPECT_EQ(game->targetScore(), 0);
    s.Steps(30);
    s.Click(game->pauseBtn.get());
    ASSERT_TRUE(Shown(ui->pausePanel));
    s.Click(ui->pausePanel->node().Find("window/resumeBtn"));
    ASSERT_FALSE(Shown(ui->pausePanel));
    EXPECT_EQ(board->state.status, PLAYSTATUS::RUN);

    // The rest of the guide is skipped, then a board without a move ends the game.
    GameUser::Instance->guideStep = 4;
    game->UpdateLevel();
    ASSERT_TRUE(s.StepUntil([&] { return board->holdTouchTim <= 0; }, 240));
    for (int x = 0; x < board->cellSizeX; ++x)
        for (int y = 0; y < board->cellSizeY; ++y) board->SetCellLevel(x, y, 10 + x * 6 + y);
    board->holdTouchTim = 0.01f;
    ASSERT_TRUE(s.StepUntil([&] { return Shown(ui->revivePanel) || Shown(ui->passPanel); }, 300));
    if (Shown(ui->revivePanel)) s.Click(ui->revivePanel->node().Find("window/closeBtn"));
    ASSERT_TRUE(s.StepUntil([&] { return Shown(ui->passPanel) && !ui->passPanel->isEnd; }, 300));

    // The result asks for a rating: Escape closes the popup, the next one goes to the menu.
    ASSERT_TRUE(ui->ratePanel->activeSelf());
    s.Escape();
    ASSERT_TRUE(s.StepUntil([&] { return !ui->ratePanel->activeSelf(); }, 60));
    EXPECT_TRUE(Shown(ui->passPanel));
    // Back to the menu with Escape, and leave with Escape.
    s.Escape();
    s.Steps(2);
    ASSERT_TRUE(Shown(menu));
    // Leaving is asked first: Escape again stays, the quit button leaves.
    s.Escape();
    s.Steps(30);
    ASSERT_TRUE(ui->confirmPopup->asking());
    EXPECT_FALSE(app.quitRequested());
    s.Escape();
    ASSERT_TRUE(s.StepUntil([&] { return !ui->confirmPopup->asking(); }, 60));
    EXPECT_FALSE(app.quitRequested()) << "cancelled";
    EXPECT_TRUE(Shown(menu));
    s.Escape();
    s.Steps(30);
    const SDL_Point quit = s.PixelOf(ui->confirmPopup->node().Find("popup/quitBtn"));
    s.Mouse(SDL_MOUSEMOTION, quit);
    s.Mouse(SDL_MOUSEBUTTONDOWN, quit);
    s.Steps(1);
    s.Mouse(SDL_MOUSEBUTTONUP, quit);
    EXPECT_FALSE(s.StepUntil([] { return false; }, 5)) << "confirmed: the program ends";
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(app.Finish(), 0);

    auto store = engine::SqlitePreferenceStore::Open(tmp / "data" / "preferences.sqlite");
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
TEST(WholeProgram, GuideThenEveryTipByMouse) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::GameWindowConfig(tmp / "data"));
    ASSERT_EQ(app.Start(), 0) << app.error();
    Session s(app);
    s.Steps(30);
    UIManager* ui = UIManager::selfInstance;
    ASSERT_NE(ui, nullptr);
    GamePanel* panel = ui->gamePanel;
    auto stored = [&] { return engine::SqlitePreferenceStore::Open(tmp / "data" / "preferences.sqlite"); };
    auto storedRecord = [&] { return nlohmann::json::parse(stored()->GetString("key_useInfo", "{}")); };

    s.Click(ui->menuPanel->node().Find("buttons/startBtn"));
    ASSERT_TRUE(Shown(panel));
    Game* board = Game::main;
    const size_t tiles[4] = {2, 3, 4, 5};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(testing::Message() << "guide board " << step);
        ASSERT_TRUE(s.StepUntil([&] { return board->guideDot.size() == tiles[step]; }, 180));
        ASSERT_EQ(GameUser::Instance->guideStep, step);
        // Along the chain the hand shows, a frame per tile.
        std::vector<Dot*> chain(board->guideDot.begin(), board->guideDot.end());
        s.Mouse(SDL_MOUSEMOTION, s.PixelOf(&chain.front()->node()));
        s.Mouse(SDL_MOUSEBUTTONDOWN, s.PixelOf(&chain.front()->node()));
        s.Steps(1);
        for (size_t i = 1; i < chain.size(); ++i) {
            s.Mouse(SDL_MOUSEMOTION, s.PixelOf(&chain[i]->node()));
            s.Steps(1);
        }
        s.Mouse(SDL_MOUSEBUTTONUP, s.PixelOf(&chain.back()->node()));
        s.Steps(2);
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
    ASSERT_TRUE(s.StepUntil(full, 240)) << "the board fills around the merged tile";

    // Light: none owned, so its button offers the video, which pays one.
    engine::Node* lightBtn = panel->lightGo.get();
    engine::Node* lightVideo = lightBtn->Find("video");
    ASSERT_TRUE(lightVideo->activeInHierarchy()) << "the video badge on a used-up tip";
    s.Click(lightBtn);
    EXPECT_EQ(engine::rt().tree().FindObjectOfType<ads::AdPlaceholder>(), nullptr) << "no ad screen";
    EXPECT_EQ(stored()->GetInt("LightTip", -1), 1);
    EXPECT_FALSE(lightVideo->activeInHierarchy());
    EXPECT_EQ(lightBtn->Find("count")->GetComponent<engine::Label>()->text, "1")
        << "the screen shows the store's count";
    s.Click(lightBtn);
    EXPECT_EQ(board->state.tipStatus, TIPSTATUS::LIGHT);
    EXPECT_EQ(stored()->GetInt("LightTip", -1), 0);
    s.Click(panel->cancelGo.get());
    EXPECT_EQ(board->state.tipStatus, TIPSTATUS::NONE);

    // Remove and undo, from tips the player was given (as the top bar's random reward does).
    RewardScriptableObject::instance->SetTipRemoveCount(1);
    RewardScriptableObject::instance->SetTipUndoCount(1);
    Base::_instance->UpdateCount();
    s.Click(panel->removeGo.get());
    ASSERT_EQ(board->state.tipStatus, TIPSTATUS::REMOVE);
    Dot* gone = board->dots[3][2];
    s.Click(&gone->node());  // a quick tap
    EXPECT_NE(board->dots[3][2].get(), gone);
    EXPECT_EQ(board->state.tipStatus, TIPSTATUS::NONE);
    EXPECT_EQ(stored()->GetInt("RemoveTip", -1), 0);
    ASSERT_TRUE(s.StepUntil([&] { return board->holdTouchTim <= 0; }, 240));
    const std::vector<int32_t> removed = board->CellLevels();
    s.Click(panel->undoGo.get());
    EXPECT_FALSE(board->state.undoDotList);
    EXPECT_NE(board->CellLevels(), removed) << "the removed tile is back";
    s.Steps(60);

    auto prefs = stored();
    EXPECT_EQ(prefs->GetInt("LightTip", -1), 0);
    EXPECT_EQ(prefs->GetInt("RemoveTip", -1), 0);
    EXPECT_EQ(prefs->GetInt("UndoTip", -1), 0);
    EXPECT_FALSE(prefs->HasKey(RewardScriptableObject::PendingKey));
    auto record = nlohmann::json::parse(prefs->GetString("key_useInfo", "{}"));
    EXPECT_EQ(record.value("lastGames", std::vector<int32_t>{}), board->CellLevels())
        << "the game is stored as the undo left it";
    EXPECT_EQ(record.value("lastRecord", int64_t{-1}), 18);
    EXPECT_EQ(app.Finish(), 0);
}

}  // namespace
