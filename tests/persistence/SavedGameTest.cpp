// The unfinished game: snapshot from the running board and game screen, and back on the next
// showing of the game screen, across a restart of the store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CountingStore.h"
#include "TempDir.h"
#include "TestOptions.h"
#include "board/Game.h"
#include "board/RegisterBoardComponents.h"
#include "board/views/Dot.h"
#include "engine/core/Runtime.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "persistence/GameUser.h"
#include "persistence/Storage.h"
#include "screens/GamePanel.h"
#include "screens/RegisterScreensComponents.h"
#include "screens/UIManager.h"
#include "services/InitScript.h"

namespace {

// One run of the game over a store: the screen root with the game screen (hidden), and the board
// inside it. A 1080 x 1920 root with 200-unit cells gives a board of 5 columns and 6 rows.
class GameRun {
  public:
    // Both registrations must come before the JSON is instantiated, since it names its components
    // by type string. The options passed here replace the default member initializer of rt_, so
    // the runtime is built once, over the given store.
    explicit GameRun(std::unique_ptr<engine::PreferenceStore> prefs) : rt_(Options(std::move(prefs))) {
        RegisterBoardComponents();
        RegisterScreensComponents();
        InitScript::alreadyInited = true;  // start-up is the test's own business here
        Storage::Init(Storage::FixedSalt());
        root_ = rt_.tree().InstantiateJson(nlohmann::json::parse(R"({
          "name": "UIRoot", "rect": {"size": [1080, 1920]},
          "components": [{"type": "UIManager"}],
          "children": [{
            "name": "GamePanel", "active": false, "rect": {"size": [1080, 1920]},
            "components": [{"type": "GamePanel"}],
            "children": [{"name": "gameGo", "children": [{
              "name": "Board", "components": [{"type": "Game", "cellHeight": 200}],
              "children": [{"name": "dots"}, {"name": "lines"}]
            }]}]
          }]
        })"));
    }

    engine::Runtime& rt() { return rt_; }
    // Follows static pointers without checking them, so tests assert Ready() first.
    GamePanel& panel() { return *UIManager::selfInstance->gamePanel; }
    Game& game() { return *Game::main; }
    bool Ready() const {
        return root_ && UIManager::selfInstance && UIManager::selfInstance->gamePanel && Game::main;
    }
    // Showing the game screen restores the saved game and deals the board.
    void ShowGameScreen() { panel().node().SetActive(true); }
    void HideGameScreen() { panel().node().SetActive(false); }

    // Lists the board column by column, so cell (x, y) lands at x * cellSizeY + y; with 6 rows,
    // cell (2, 3) is entry 15. Each cell must hold a dot, as the pointers are followed unchecked.
    std::vector<int32_t> BoardLevels() {
        std::vector<int32_t> levels;
        for (int x = 0; x < game().cellSizeX; ++x)
            for (int y = 0; y < game().cellSizeY; ++y) levels.push_back(game().dots[x][y]->numberLevel);
        return levels;
    }

  private:
    static engine::RuntimeOptions Options(std::unique_ptr<engine::PreferenceStore> prefs) {
        engine::RuntimeOptions o = TestOptions();
        o.prefs = std::move(prefs);
        o.canvasSize = {1080, 1920};
        return o;
    }

    engine::Runtime rt_{TestOptions()};
    engine::Node* root_ = nullptr;
};

class SavedGameTest : public ::testing::Test {
  protected:
    // With nothing stored the default parses to a JSON null, on which at() throws, so a save that
    // never happened fails the test rather than passing quietly.
    static nlohmann::json Stored(engine::PreferenceStore& prefs) {
        return nlohmann::json::parse(prefs.GetString("key_useInfo", "null"));
    }
};

TEST_F(SavedGameTest, PausedBoardIsStoredColumnByColumnAndComesBackAfterARestart) {
    TempDir dir;
    auto file = dir / "prefs.sqlite3";
    std::vector<int32_t> levels;
    {
        GameRun run(engine::SqlitePreferenceStore::Open(file));
        ASSERT_TRUE(run.Ready());
        GameUser::Instance->guideStep = 4;
        run.ShowGameScreen();
        ASSERT_EQ(run.game().cellSizeX, 5);
        ASSERT_EQ(run.game().cellSizeY, 6);
        // A board that tells the cells apart: level 7 + x * 6 + y would not come from the dealer.
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 6; ++y) run.game().SetCellLevel(x, y, 7 + x * 6 + y);
        run.panel().board().score = 4321;
        run.panel().nowScore = 4000;  // still counting up
        run.panel().board().playTime = 65.5f;

        run.panel().SaveGame();
        levels = run.BoardLevels();
        nlohmann::json doc = Stored(run.rt().prefs());
        ASSERT_EQ(doc.at("lastGames").size(), 30u);
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 6; ++y)
                EXPECT_EQ(doc.at("lastGames").at(x * 6 + y).get<int>(), 7 + x * 6 + y);
        EXPECT_EQ(doc.at("lastRecord").get<int64_t>(), 4321);
        EXPECT_EQ(doc.at("lastTime").get<float>(), 65.5f);
    }

    *GameUser::Instance = GameUser{};
    GameRun run(engine::SqlitePreferenceStore::Open(file));
    ASSERT_TRUE(run.Ready());
    ASSERT_TRUE(GameUser::ReadFromLocal());
    run.ShowGameScreen();
    ASSERT_EQ(run.game().cellSizeX, 5);
    ASSERT_EQ(run.game().cellSizeY, 6);
    EXPECT_EQ(run.BoardLevels(), levels);
    EXPECT_EQ(run.panel().targetScore(), 4321);
    EXPECT_EQ(run.panel().nowScore, 4321);
    EXPECT_EQ(run.panel().costTim(), 65.5f);
}

TEST_F(SavedGameTest, NothingIsStoredWhenThereIsNoGameToSave) {
    struct Case {
        const char* name;
        int guideStep;
        void (*arrange)(GameRun&);
    } const cases[] = {
        {"guided game running", 3, [](GameRun&) {}},
        {"game screen hidden", 4, [](GameRun& r) { r.HideGameScreen(); }},
        {"no board", 4, [](GameRun& r) { r.game().node().Destroy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = std::make_unique<CountingStore>();
        CountingStore* counts = store.get();
        *GameUser::Instance = GameUser{};
        GameRun run(std::move(store));
        ASSERT_TRUE(run.Ready());
        GameUser::Instance->guideStep = c.guideStep;
        run.ShowGameScreen();
        run.panel().board().score = 99;
        c.arrange(run);
        run.rt().RunFrame(1 / 60.f);  // destroyed nodes are freed at the end of the frame

        GameUser& user = *GameUser::Instance;
        user.lastGames = {1, 2, 3};
        user.lastRecord = 5;
        user.lastTime = 6;
        run.panel().SaveGame();
        EXPECT_EQ(counts->WritesOf("key_useInfo"), 0);
        EXPECT_EQ(user.lastGames, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(user.lastRecord, 5);
        EXPECT_EQ(user.lastTime, 6);
    }
}

TEST_F(SavedGameTest, AnEmptyCellIsStoredAsTheSmallestTile) {
    GameRun run(std::make_unique<engine::MemoryPreferenceStore>());
    ASSERT_TRUE(run.Ready());
    GameUser::Instance->guideStep = 4;
    run.ShowGameScreen();
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 6; ++y) run.game().state.SetLevel(x, y, 5);
    run.game().state.ClearCell(2, 3);
    run.panel().SaveGame();

    const auto& saved = GameUser::Instance->lastGames;
    ASSERT_EQ(saved.size(), 30u);
    EXPECT_EQ(saved[2 * 6 + 3], 0);
    EXPECT_EQ(saved[2 * 6 + 2], 5);
    EXPECT_EQ(saved[2 * 6 + 4], 5);
}

TEST_F(SavedGameTest, FinishingClearsTheSavedGameAndRearmsTheRevive) {
    GameRun run(std::make_unique<engine::MemoryPreferenceStore>());
    ASSERT_TRUE(run.Ready());
    GameUser& user = *GameUser::Instance;
    user.guideStep = 4;
    run.ShowGameScreen();
    run.panel().board().score = 800;
    run.panel().board().playTime = 30;
    user.isNewGame = false;  // the revive was used
    user.lastTipTimes = 1;
    user.lastTipTimeCount = 1'704'067'200;
    run.panel().SaveGame();
    ASSERT_FALSE(user.lastGames.empty());

    // What the result screen does when a game ends.
    user.ClearLastGameData();
    GameUser::Save();
    nlohmann::json doc = Stored(run.rt().prefs());
    EXPECT_TRUE(doc.at("lastGames").empty());
    EXPECT_EQ(doc.at("lastRecord").get<int64_t>(), 0);
    EXPECT_EQ(doc.at("lastTime").get<float>(), 0);
    EXPECT_EQ(doc.at("lastTipTimes").get<int>(), 0);
    EXPECT_EQ(doc.at("lastTipTimeCount").get<int64_t>(), 0);
    EXPECT_TRUE(doc.at("isNewGame").get<bool>());

    // The next game starts from nothing.
    run.HideGameScreen();
    run.ShowGameScreen();
    EXPECT_EQ(run.panel().targetScore(), 0);
    EXPECT_EQ(run.panel().costTim(), 0);
}

}  // namespace
