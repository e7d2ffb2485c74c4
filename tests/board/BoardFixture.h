// A running main scene with the board, driven headless; helpers to craft boards and to touch them.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestOptions.h"
#include "board/Game.h"
#include "board/RegisterBoardComponents.h"
#include "board/views/Dot.h"
#include "board/views/Line.h"
#include "engine/core/Runtime.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "persistence/GameUser.h"
#include "persistence/PersistenceComponents.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/RegisterScreensComponents.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/InitScript.h"
#include "services/RegisterServicesComponents.h"
#include "services/ads/AdSdks.h"
#include "services/utils.h"

// A cell as (column, row), ordered, for the tests' maps and sets.
using CellXY = std::pair<int, int>;

struct BootOptions {
    engine::Vec2 canvas{1080, 1920};
    bool desktop = true;
    int guideStep = 4;
    std::vector<int32_t> lastGames;
    uint32_t seed = 7;
    // A store file that outlives the run (else an in-memory store), and whether the record read
    // from it at start-up stays as it is (else guideStep and lastGames above replace it).
    std::filesystem::path prefsFile;
    bool keepRecord = false;
    // The ad network the scene's ad components find: the stand-in plays the phone's videos;
    // "desktop" pays at once.
    std::string ads = "standin";
    // Runs once the runtime is there, before the scene is built (a platform side, settings).
    std::function<void()> beforeScene;
};

class BoardFixture : public ::testing::Test {
  protected:
    std::unique_ptr<engine::Runtime> rt;
    UIManager* ui = nullptr;
    Game* game = nullptr;
    GamePanel* panel = nullptr;
    static constexpr float kFrame = 1.0f / 60;

    void Boot(BootOptions o = {}) {
        RegisterBoardComponents();
        RegisterScreensComponents();
        RegisterServicesComponents();  // the scene holds the bridges and the ad components
        RegisterPersistenceComponents();
        rt.reset();
        engine::RuntimeOptions ro = TestOptions();
        ro.canvasSize = o.canvas;
        ro.screenSize = o.canvas * 0.5f;
        ro.platform.desktop = o.desktop;
        if (!o.prefsFile.empty()) ro.prefs = engine::SqlitePreferenceStore::Open(o.prefsFile);
        // Games that end write their share picture under the data folder: keep it out of the cwd.
        ro.platform.dataPath = (std::filesystem::temp_directory_path() / "kolvina-board-tests").string();
        rt = std::make_unique<engine::Runtime>(std::move(ro));
        InitScript::InitAll();  // as the screen root's creation would; it then does nothing more
        ads::AdSdks::InstallNamed(o.ads);
        AudioSystem::isSound = true;
        if (!o.keepRecord) {
            *GameUser::Instance = GameUser{};
            GameUser::Instance->guideStep = o.guideStep;
            GameUser::Instance->lastGames = o.lastGames;
        }
        rt->random().InitState(o.seed);
        // The screen root re-seeds every 5 s; from a fixed sequence here, so whole games replay.
        utils::SetSeedSource([next = o.seed]() mutable { return next = next * 1664525u + 1013904223u; });
        if (o.beforeScene) o.beforeScene();
        ASSERT_NE(rt->tree().Instantiate("scenes/main"), nullptr);
        ui = UIManager::selfInstance;
        ASSERT_NE(ui, nullptr);
        game = Game::main;
        ASSERT_NE(game, nullptr);
        panel = ui->gamePanel;
        ASSERT_NE(panel, nullptr);
        // The window opens on the menu; these tests start on the game screen.
        if (ui->menuPanel) ui->menuPanel->node().SetActive(false);
        panel->node().SetActive(true);
    }

    void TearDown() override { rt.reset(); }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) rt->RunFrame(dt);
    }
    void RunSeconds(float s, float dt = kFrame) {
        for (float t = 0; t < s; t += dt) rt->RunFrame(dt);
    }

    Dot* At(int x, int y) const { return game->dots[x][y]; }
    Dot* At(CellXY c) const { return At(c.first, c.second); }
    engine::Vec2 Pos(CellXY c) const { return game->CellPosition(c.first, c.second); }

    // Every tile on its cell at rest, and touches accepted.
    void Settle() {
        for (int x = 0; x < game->cellSizeX; ++x)
            for (int y = 0; y < game->cellSizeY; ++y)
                if (Dot* d = At(x, y)) {
                    d->node().anchoredPosition = game->CellPosition(x, y);
                    d->targetPos = d->node().anchoredPosition;
                    d->waitTim = 0;
                    d->velocity = {};
                }
        game->holdTouchTim = 0;
    }

    // Every two neighbouring tiles of one level (a move), listed from each end, cell by cell.
    std::vector<std::pair<CellXY, CellXY>> EqualNeighbours() const {
        std::vector<std::pair<CellXY, CellXY>> pairs;
        for (int x = 0; x < game->cellSizeX; ++x)
            for (int y = 0; y < game->cellSizeY; ++y)
                for (int k = 0; k < 6; ++k) {
                    int nx, ny;
                    if (game->Neighbour(x, y, k, nx, ny) && At(x, y)->numberLevel == At(nx, ny)->numberLevel)
                        pairs.push_back({{x, y}, {nx, ny}});
                }
        return pairs;
    }

    // Whether touches are accepted and every tile rests on its cell (what a player waits for).
    bool Settled() const {
        if (game->holdTouchTim > 0) return false;
        for (int x = 0; x < game->cellSizeX; ++x)
            for (int y = 0; y < game->cellSizeY; ++y) {
                Dot* d = At(x, y);
                if (!d || d->node().anchoredPosition != Pos({x, y})) return false;
            }
        return true;
    }

    // Sets every tile's level; the default keeps equal levels apart (no move anywhere).
    void SetLevels(const std::function<int(int, int)>& level) {
        for (int x = 0; x < game->cellSizeX; ++x)
            for (int y = 0; y < game->cellSizeY; ++y) game->SetCellLevel(x, y, level(x, y));
    }
    static int Distinct(int x, int y) { return 10 + x * 6 + y; }
    // Levels for the listed cells, distinct levels elsewhere.
    void Place(const std::vector<std::pair<CellXY, int>>& cells) {
        SetLevels(Distinct);
        for (auto& [c, l] : cells) game->SetCellLevel(c.first, c.second, l);
        Settle();
    }

    void Drag(const std::vector<CellXY>& chain) {
        game->StartTouch(Pos(chain.front()));
        for (size_t i = 1; i < chain.size(); ++i) game->HoldTouch(Pos(chain[i]));
    }
    void DragAndRelease(const std::vector<CellXY>& chain) {
        Drag(chain);
        game->EndTouch(Pos(chain.back()));
    }

    // Names of the effects started since mark (no frame may run in between).
    size_t SoundMark() const { return AudioSystem::instance->sfxs.size(); }
    std::vector<std::string> SoundsSince(size_t mark) const {
        std::vector<std::string> out;
        auto& list = AudioSystem::instance->sfxs;
        for (size_t i = mark; i < list.size(); ++i)
            if (engine::Node* n = list[i].get()) out.push_back(n->name());
        return out;
    }

    // Screen pixel that lands on this board point.
    engine::Vec2 ToScreen(engine::Vec2 local) const {
        engine::Node& b = game->node();
        engine::Vec2 o = rt->ScreenToLocal(b, {0, 0});
        engine::Vec2 ex = rt->ScreenToLocal(b, {1, 0}) - o;
        engine::Vec2 ey = rt->ScreenToLocal(b, {0, 1}) - o;
        engine::Vec2 d = local - o;
        float det = ex.x * ey.y - ex.y * ey.x;
        return {(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
    }
    void MousePress(engine::Vec2 local) {
        rt->input().PressMouse(ToScreen(local));
        rt->RunFrame(kFrame);
    }
    void MouseMove(engine::Vec2 local) {
        rt->input().PressMouse(ToScreen(local));
        rt->RunFrame(kFrame);
    }
    void MouseRelease(engine::Vec2 local) {
        rt->input().ReleaseMouse(ToScreen(local));
        rt->RunFrame(kFrame);
    }

    // All tile views the board ever made (active or pooled).
    std::vector<Dot*> DotViews() const {
        std::vector<Dot*> out;
        game->dotsParent->GetComponentsInChildren<Dot>(out, true);
        return out;
    }
    std::vector<Line*> LineViews() const {
        std::vector<Line*> out;
        game->linesParent->GetComponentsInChildren<Line>(out, true);
        return out;
    }
    int ActiveDots() const {
        int n = 0;
        for (Dot* d : DotViews()) n += d->node().activeSelf() ? 1 : 0;
        return n;
    }
};
