// Arbitrary bytes as the stored player record, restored onto the board the way the game screen
// does when it shows: the saved levels, score and play time of an unfinished game (or the guided
// boards, for a record whose guide is not done). Nothing may crash. The restored board holds the
// saved levels (brought into the tile range) cell by cell and the screen shows the saved score;
// then one merge is played, the game is saved as on going to the background, and what was saved
// reads back as the board on screen.
//
// One main scene serves every input (building it takes far longer than a restore). Before each
// input every other screen is closed; the game screen is shown if it is not, else its restore
// step runs again as when it is shown (the board is dealt afresh, as a restart does).
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/GameComponents.h"
#include "board/Game.h"
#include "board/views/Dot.h"
#include "persistence/GameUser.h"
#include "persistence/Storage.h"
#include "screens/BasePanel.h"
#include "screens/BkgPanel.h"
#include "screens/GamePanel.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "services/InitScript.h"

namespace {

constexpr float kStep = 1.0f / 10;

struct Scene {
    engine::Runtime* rt = nullptr;
    UIManager* ui = nullptr;
};

Scene& Get() {
    static Scene s = [] {
        fuzz::Quiet();
        RegisterGameComponents();
        Scene made;
        made.rt = new engine::Runtime(fuzz::Options());
        fuzz::FixTimeAndSeeds();
        InitScript::InitAll();
        fuzz::Require(made.rt->tree().Instantiate("scenes/main") != nullptr);
        made.ui = UIManager::selfInstance;
        fuzz::Require(made.ui && made.ui->gamePanel && Game::main);
        return made;
    }();
    return s;
}

// Every screen and popup closed but the game screen and the bars around it.
void CloseScreens(UIManager& ui) {
    std::vector<BasePanel*> panels;
    ui.node().GetComponentsInChildren<BasePanel>(panels, true);
    for (BasePanel* p : panels)
        if (p != ui.topPanel.get() && p != ui.bkgPanel.get() && p != ui.gamePanel.get() &&
            p->node().activeSelf())
            p->node().SetActive(false);
    for (engine::NodeRef* popup : {&ui.ratePanel, &ui.rewardPopup})
        if (engine::Node* n = popup->get(); n && n->activeSelf()) n->SetActive(false);
}

// Frames until the board takes touches again (or the game has stopped), at most a few seconds.
void Settle(engine::Runtime& rt, Game& game) {
    for (int i = 0; i < 40 && game.holdTouchTim > 0 && game.state.status == PLAYSTATUS::RUN; ++i)
        rt.RunFrame(kStep);
    rt.RunFrame(kStep);
}

// The first two equal neighbours, dragged and lifted; false when the board has none.
bool PlayOneMerge(Game& game) {
    for (int x = 0; x < game.cellSizeX; ++x)
        for (int y = 0; y < game.cellSizeY; ++y)
            for (int k = 0; k < 6; ++k) {
                int nx = 0, ny = 0;
                Dot* d = game.dots[x][y];
                Dot* n = game.Neighbour(x, y, k, nx, ny) ? game.dots[nx][ny].get() : nullptr;
                if (!d || !n || d->numberLevel != n->numberLevel) continue;
                game.StartTouch(game.CellPosition(x, y));
                game.HoldTouch(game.CellPosition(nx, ny));
                game.EndTouch(game.CellPosition(nx, ny));
                return true;
            }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<GameUser> record = GameUser::FromJson(text);
    if (!record) return 0;

    Scene& s = Get();
    engine::Runtime& rt = *s.rt;
    CloseScreens(*s.ui);
    *GameUser::Instance = *record;
    rt.random().InitState(7);
    // Every input on the same day and second, so one that failed replays alone.
    fuzz::FixTimeAndSeeds();
    GamePanel& panel = *s.ui->gamePanel;
    Game& game = *Game::main;
    // Restores the saved game.
    if (panel.node().activeInHierarchy()) {
        panel.isEnd = false;
        panel.UpdateLevel();
    } else {
        panel.node().SetActive(true);
    }

    fuzz::Require(game.state.status == PLAYSTATUS::RUN);
    const bool guide = record->guideStep < 4 && game.isGuide;
    if (!guide) {
        fuzz::Require(panel.targetScore() == record->lastRecord);
        const std::vector<int32_t> levels = game.CellLevels();
        for (size_t i = 0; i < levels.size(); ++i) {
            fuzz::Require(levels[i] >= 0 && levels[i] <= HexBoard::kMaxLevel);
            if (i < record->lastGames.size())
                fuzz::Require(levels[i] == std::clamp(record->lastGames[i], 0, HexBoard::kMaxLevel));
        }
    }

    Settle(rt, game);
    if (game.state.status == PLAYSTATUS::RUN && PlayOneMerge(game)) Settle(rt, game);
    if (game.state.status == PLAYSTATUS::RUN && !game.isGuide) {
        // Going to the background keeps the game; the stored record is the board on screen.
        panel.OnApplicationPause(true);
        std::optional<GameUser> saved = GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
        fuzz::Require(saved.has_value() && saved->lastGames == game.CellLevels() &&
                      saved->lastRecord == panel.targetScore());
    }
    // A game that has no move left runs its end on the screens for a while.
    for (int i = 0; i < 20 && game.state.status != PLAYSTATUS::RUN; ++i) rt.RunFrame(kStep);
    return 0;
}
