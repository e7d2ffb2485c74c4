// The main scene booted headless, with the screens at hand: a temporary data folder, a screen
// capturer that records what it is asked for, the stand-in ad network and helpers to press
// buttons and read labels.
#pragma once
#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "screens/KeyBoardListener.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RevivePanel.h"
#include "screens/SettingPanel.h"
#include "services/ServicesTestSupport.h"
#include "services/ads/AdPlaceholder.h"
#include "services/ads/AdSdks.h"

class ScreenFixture : public BoardFixture {
  protected:
    TempFolder data;
    std::vector<std::string> captures;  // paths the screen capture was asked to write
    RevivePanel* revive = nullptr;
    PassPanel* pass = nullptr;
    // The player has rated the game already, so no rating popup covers the result screen.
    bool alreadyRated = false;

    void SetUp() override { Start(); }

    // A fresh runtime and scene with the fixture's data folder and capturer.
    void Start(BootOptions o = {}) {
        Boot(o);
        rt->platform().dataPath = data.path().string();
        rt->platform().persistentDataPath = (data.path() / "phone").string();
        rt->platform().screenCapturer = [this](const std::string& path) {
            captures.push_back(path);
            return false;  // nothing written, as on a runtime without a picture
        };
        if (alreadyRated) rt->prefs().SetInt("rated", 4);
        revive = ui->revivePanel;
        pass = ui->passPanel;
        ASSERT_NE(revive, nullptr);
        ASSERT_NE(pass, nullptr);
        ASSERT_NE(ui->kbl, nullptr);
    }

    static std::string Text(const engine::NodeRef& ref) {
        engine::Node* n = ref.get();
        auto* l = n ? n->GetComponent<engine::Label>() : nullptr;
        return l ? l->text : "<no label>";
    }
    engine::Node* Under(BasePanel* p, const std::string& path) const { return p->node().Find(path); }
    static bool Shown(const BasePanel* p) { return p->node().activeInHierarchy(); }

    // Presses and releases the mouse over the node's centre, one frame each.
    void Click(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        const engine::Vec2 size = n->Size();
        const engine::Vec2 centre{(0.5f - n->pivot.x) * size.x, (0.5f - n->pivot.y) * size.y};
        engine::Vec2 screen = rt->CanvasToScreen(n->WorldTransform().Apply(centre));
        rt->input().PressMouse(screen);
        rt->RunFrame(kFrame);
        rt->input().ReleaseMouse(screen);
        rt->RunFrame(kFrame);
    }
    void BackKey() {
        rt->input().PressBackKey();
        rt->RunFrame(kFrame);
    }

    // Two equal neighbours picked by rng, or nothing when the board has no move.
    std::vector<CellXY> RandomPair(std::mt19937& rng) const {
        const std::vector<std::pair<CellXY, CellXY>> pairs = EqualNeighbours();
        if (pairs.empty()) return {};
        const auto& [a, b] = pairs[rng() % pairs.size()];
        return {a, b};
    }
    // Plays a pair picked by rng whenever the board rests, by `play`, until the game ends or
    // `rounds` frames or moves have gone; returns the moves played.
    int PlayPairsToTheEnd(std::mt19937& rng, const std::function<void(const std::vector<CellXY>&)>& play,
                          int rounds) {
        int moves = 0;
        for (int guard = 0; guard < rounds && game->state.status == PLAYSTATUS::RUN; ++guard) {
            if (!Settled() || game->IsInvoking("GameFinish")) {
                rt->RunFrame(kFrame);
                continue;
            }
            std::vector<CellXY> pair = RandomPair(rng);
            if (pair.empty()) {
                rt->RunFrame(kFrame);
                continue;
            }
            play(pair);
            ++moves;
        }
        return moves;
    }

    // Runs frames until pred holds (true) or the time runs out (false).
    bool RunUntil(const std::function<bool()>& pred, float maxSeconds) {
        for (float t = 0; t < maxSeconds; t += kFrame) {
            if (pred()) return true;
            rt->RunFrame(kFrame);
        }
        return pred();
    }

    // The open stand-in video, if any.
    ads::AdPlaceholder* OpenVideo() { return rt->tree().FindObjectOfType<ads::AdPlaceholder>(); }

    // The board ends the game now; the end of the game on the screens follows.
    void EndGame() { game->GameFinish(); }
    // To the result screen the way a declined revive gets there.
    void ToResult(int64_t score) {
        panel->board().score = score;
        panel->ToPassPanel();
    }
    // The result screen's count-up and the wait after it.
    void FinishCountUp() { RunSeconds(0.2f + (PassPanel::kGrowSteps + 2) * kFrame + 0.15f); }
    // Whether a sound of this name has been started and not yet ended (it plays from the next frame).
    static bool Sounding(const std::string& name) {
        for (const auto& ref : AudioSystem::instance->sfxs)
            if (engine::Node* n = ref.get(); n && n->name() == name) return true;
        return false;
    }
    // How often the sound of this name has been played so far (a frame after it was started).
    int Plays(const std::string& name) const {
        auto* audio = dynamic_cast<engine::RecordingAudio*>(&rt->audio());
        if (!audio) return -1;
        int n = 0;
        for (const auto& p : audio->played()) n += std::filesystem::path(p.path).stem() == name ? 1 : 0;
        return n;
    }
};
