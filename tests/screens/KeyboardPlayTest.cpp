// The whole game by keys, headless through the real input: every screen's focus order and first
// focus, and a game from the guide to Play again played with keys only.
#include <deque>
#include <map>
#include <random>

#include "ScreenFixture.h"
#include "board/views/Cursor.h"
#include "engine/ui/FocusManager.h"

using engine::Key;

namespace {

class KeyboardPlayTest : public ScreenFixture {
  protected:
    KeyboardPlayTest() { alreadyRated = true; }
    engine::FocusManager* focus = nullptr;
    void SetUp() override {
        ScreenFixture::SetUp();
        focus = rt->tree().FindObjectOfType<engine::FocusManager>();
        ASSERT_NE(focus, nullptr);
    }
    void Tap(Key k) {
        rt->input().PressKey(k);
        rt->RunFrame(kFrame);
        rt->input().ReleaseKey(k);
        rt->RunFrame(kFrame);
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (engine::Button* b : focus->Reachable()) out.push_back(b->node().name());
        return out;
    }
    // The window's start: the menu.
    void ToMenu() {
        panel->node().SetActive(false);
        ui->menuPanel->node().SetActive(true);
    }
    void Back() {
        rt->input().PressBackKey();
        rt->input().PressKey(Key::Escape);
        rt->RunFrame(kFrame);
        rt->input().ReleaseKey(Key::Escape);
        rt->RunFrame(kFrame);
    }
    std::string Focused() const {
        engine::Button* b = focus->focused();
        return b ? b->node().name() : "";
    }
};

// Each screen as the keys find it: where the focus starts and the order Tab walks.
TEST_F(KeyboardPlayTest, EachScreensFirstFocusAndOrder) {
    struct Case {
        const char* screen;
        std::function<void()> bringUp;
        std::string first;  // "" for none
        std::vector<std::string> order;
    };
    const std::vector<std::string> top = {"themeBtn", "videoBtn"};
    auto with = [&](std::vector<std::string> v) {
        v.insert(v.end(), top.begin(), top.end());
        return v;
    };
    std::vector<Case> cases = {
        {"menu", [&] { ToMenu(); }, "startBtn", with({"startBtn", "settingBtn", "rateGo", "soundOn"})},
        // The board's screen keeps the keys for the board until Tab is pressed.
        {"game",
         [&] { Click(Under(ui->menuPanel, "buttons/startBtn")); },
         "",
         {"pauseBtn", "themeBtn", "lightGo", "removeGo", "undoGo", "tipsBtn", "videoBtn"}},
        // The top bar lies beneath the pause, the settings and the revive offer, dimmed with the
        // rest: out of the keys' reach there.
        {"pause",
         [&] { Back(); },
         "resumeBtn",
         {"resumeBtn", "restartBtn", "homeBtn", "settingBtn", "soundOn"}},
        {"settings",
         [&] { Click(Under(ui->pausePanel, "window/settingBtn")); },
         "closeBtn",
         {"closeBtn", "soundOn", "rateBtn", "likeBtn", "followBtn", "moreGameBtn", "rankBtn",
          "comfortBtn"}},
        {"pause again",
         [&] { Back(); },
         "resumeBtn",
         {"resumeBtn", "restartBtn", "homeBtn", "settingBtn", "soundOn"}},
        {"revive",
         [&] {
             Click(Under(ui->pausePanel, "window/resumeBtn"));
             RunSeconds(0.6f);
             EndGame();
         },
         "videoBtn",
         {"videoBtn", "closeBtn"}},
        {"result", [&] { Click(Under(revive, "window/closeBtn")); }, "goOnBtn",
         with({"closeBtn", "settingBtn", "goOnBtn", "shareBtn", "rankBtn", "moreGameBtn"})},
        // Rated already: the later button is hidden and the first in reading order has the focus.
        {"rating popup, rated",
         [&] { ui->ratePanel->SetActive(true); },
         "closeBtn",
         {"closeBtn", "star0", "star1", "star2", "star3", "star4"}},
        {"rating popup, not rated",
         [&] {
             ui->ratePanel->SetActive(false);
             rt->prefs().DeleteKey("rated");
             ui->ratePanel->SetActive(true);
         },
         "laterBtn",
         {"closeBtn", "star0", "star1", "star2", "star3", "star4", "laterBtn"}},
        {"reward popup",
         [&] {
             ui->ratePanel->SetActive(false);
             ui->rewardPopup->SetActive(true);
         },
         "okBtn",
         {"closeBtn", "okBtn"}},
    };
    for (auto& c : cases) {
        c.bringUp();
        RunSeconds(0.8f);
        EXPECT_EQ(Focused(), c.first) << c.screen;
        EXPECT_EQ(Order(), c.order) << c.screen;
        // Tab walks the order from the first focus, round to the start; Shift-Tab walks back.
        if (c.first.empty()) continue;
        rt->input().SetMousePosition({0, 0});  // the pointer was used last: the ring is hidden
        Frames(1);
        EXPECT_FALSE(focus->ringShown());
        Tap(Key::Tab);  // shows the ring, does not move
        EXPECT_EQ(Focused(), c.first) << c.screen;
        auto at = std::find(c.order.begin(), c.order.end(), c.first) - c.order.begin();
        for (size_t i = 1; i <= c.order.size(); ++i) {
            Tap(Key::Tab);
            EXPECT_EQ(Focused(), c.order[(at + i) % c.order.size()]) << c.screen << " step " << i;
        }
        rt->input().SetShiftHeld(true);
        Tap(Key::Tab);
        rt->input().SetShiftHeld(false);
        EXPECT_EQ(Focused(), c.order[(at + c.order.size() - 1) % c.order.size()]) << c.screen;
    }
}

TEST_F(KeyboardPlayTest, ArrowsGoToTheNearestButtonThatWayAndEnterPressesIt) {
    ToMenu();
    RunSeconds(0.6f);
    ASSERT_EQ(Focused(), "startBtn");
    Tap(Key::Down);  // shows the ring
    EXPECT_TRUE(focus->ringShown());
    EXPECT_EQ(Focused(), "startBtn");
    Tap(Key::Down);
    EXPECT_EQ(Focused(), "rateGo") << "the button right below";
    Tap(Key::Left);
    EXPECT_EQ(Focused(), "settingBtn");
    Tap(Key::Left);
    EXPECT_EQ(Focused(), "settingBtn") << "nothing further left on that row";
    Tap(Key::Up);
    EXPECT_EQ(Focused(), "startBtn");
    // Held, the button looks pressed; released, it clicks.
    rt->input().PressKey(Key::Enter);
    rt->RunFrame(kFrame);
    EXPECT_TRUE(Under(ui->menuPanel, "buttons/startBtn")->GetComponent<engine::Button>()->pressed());
    EXPECT_FALSE(Shown(panel));
    rt->input().ReleaseKey(Key::Enter);
    RunSeconds(1.0f);
    EXPECT_TRUE(Shown(panel));
    EXPECT_FALSE(Shown(ui->menuPanel));
    // The mouse hides the ring.
    rt->input().SetMousePosition({5, 5});
    Frames(1);
    EXPECT_FALSE(focus->ringShown());
}

// Enter on a sound switch turns it to its other face, and the focus stays on it: the next arrow
// goes from there, on the pause and on the settings alike.
TEST_F(KeyboardPlayTest, TheSoundSwitchKeepsTheFocusWhenPressed) {
    Click(Under(ui->menuPanel, "buttons/startBtn"));
    RunSeconds(0.6f);
    Back();
    RunSeconds(0.8f);
    struct Case {
        const char* screen;
        BasePanel* panel;
        const char* on;
        const char* off;
        const char* up;  // the button an Up from the switch reaches
    };
    const Case cases[] = {
        {"pause", ui->pausePanel, "window/soundOn", "window/soundOff", "homeBtn"},
        {"settings", ui->settingPanel, "window/soundOn", "window/soundOff", "closeBtn"},
    };
    for (const Case& c : cases) {
        if (c.panel == ui->settingPanel) {
            Click(Under(ui->pausePanel, "window/settingBtn"));
            RunSeconds(0.8f);
        }
        ASSERT_TRUE(Shown(c.panel)) << c.screen;
        engine::Node* on = Under(c.panel, c.on);
        engine::Node* off = Under(c.panel, c.off);
        ASSERT_NE(on, nullptr);
        ASSERT_NE(off, nullptr);
        ASSERT_TRUE(on->activeSelf()) << c.screen;
        focus->SetFocus(on->GetComponent<engine::Button>());
        if (!focus->ringShown()) Tap(Key::Tab);  // the first key only shows the ring
        ASSERT_EQ(Focused(), "soundOn") << c.screen;
        Tap(Key::Enter);
        EXPECT_FALSE(on->activeSelf()) << c.screen << ": switched off";
        EXPECT_EQ(Focused(), "soundOff") << c.screen << ": the focus stays on the switch";
        EXPECT_TRUE(focus->ringShown()) << c.screen;
        Tap(Key::Enter);
        EXPECT_EQ(Focused(), "soundOn") << c.screen << ": and back";
        Tap(Key::Up);
        EXPECT_EQ(Focused(), c.up) << c.screen << ": the arrow goes on from the switch";
    }
}

// A player with the keys alone: the cursor walks to a tile, Space holds, the letters extend.
class KeysOnlyGameTest : public KeyboardPlayTest {
  protected:
    std::mt19937 rng{11};
    static constexpr Key kDirKeys[6] = {Key::W, Key::E, Key::D, Key::S, Key::A, Key::Q};

    Cursor& TheCursor() const { return *game->cursor.get(); }
    // The direction from a cell to its neighbour, or -1.
    int Way(CellXY from, CellXY to) const {
        for (int k = 0; k < 6; ++k) {
            int nx, ny;
            if (game->Neighbour(from.first, from.second, k, nx, ny) && CellXY{nx, ny} == to) return k;
        }
        return -1;
    }
    // Walks the cursor there by the shortest way over the cells.
    void CursorTo(CellXY target) {
        if (!TheCursor().shown) Tap(Key::W);  // the first key shows it
        CellXY from{TheCursor().x, TheCursor().y};
        std::map<CellXY, CellXY> came{{from, from}};
        std::deque<CellXY> todo{from};
        while (!todo.empty() && !came.count(target)) {
            CellXY c = todo.front();
            todo.pop_front();
            for (int k = 0; k < 6; ++k) {
                int nx, ny;
                if (game->Neighbour(c.first, c.second, k, nx, ny) && !came.count({nx, ny})) {
                    came[{nx, ny}] = c;
                    todo.push_back({nx, ny});
                }
            }
        }
        std::vector<CellXY> path;
        for (CellXY c = target; c != from; c = came.at(c)) path.push_back(c);
        CellXY at = from;
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            Tap(kDirKeys[Way(at, *it)]);
            at = *it;
        }
        ASSERT_EQ((CellXY{TheCursor().x, TheCursor().y}), target);
    }
    // Plays the chain; returns the sum of its tiles.
    int64_t PlayChain(const std::vector<CellXY>& chain) {
        int64_t sum = 0;
        for (CellXY c : chain) sum += At(c)->number;
        CursorTo(chain.front());
        rt->input().PressKey(Key::Space);
        rt->RunFrame(kFrame);
        for (size_t i = 1; i < chain.size(); ++i) Tap(kDirKeys[Way(chain[i - 1], chain[i])]);
        EXPECT_EQ(game->linkLines.size(), chain.size());
        rt->input().ReleaseKey(Key::Space);
        rt->RunFrame(kFrame);
        return sum;
    }
    bool GuideReady() const {
        if (!game->isGuide || game->guideDot.empty() || game->holdTouchTim > 0 ||
            game->IsInvoking("GuideFill"))
            return false;
        for (Dot* d : game->guideDot)
            if (!d || d->node().anchoredPosition != Pos({int(d->mPos.x), int(d->mPos.y)})) return false;
        return true;
    }
};

TEST_F(KeysOnlyGameTest, GuideAGameTheRefusedReviveTheResultAndPlayAgain) {
    BootOptions fresh;
    fresh.guideStep = 0;
    Start(fresh);
    focus = rt->tree().FindObjectOfType<engine::FocusManager>();
    ToMenu();
    RunSeconds(0.8f);
    ASSERT_EQ(Focused(), "startBtn");
    Tap(Key::Enter);
    ASSERT_TRUE(RunUntil([&] { return Shown(panel) && game->state.status == PLAYSTATUS::RUN; }, 2.0f));

    // The guide's four boards, each played along its hand.
    int64_t points = 0;
    for (int step = 0; step < 4; ++step) {
        ASSERT_TRUE(RunUntil([&] { return GuideReady(); }, 3.0f)) << "guide board " << step;
        std::vector<CellXY> chain;
        for (Dot* d : game->guideDot) chain.push_back({int(d->mPos.x), int(d->mPos.y)});
        // The cursor waits on the step's first tile, not on an empty cell.
        ASSERT_NE(game->cursor.get(), nullptr);
        EXPECT_EQ(game->cursor->x, chain.front().first) << "guide board " << step;
        EXPECT_EQ(game->cursor->y, chain.front().second) << "guide board " << step;
        int64_t sum = PlayChain(chain);
        if (step == 3) points += sum;  // the last guided merge scores: the game proper begins
    }
    EXPECT_FALSE(game->isGuide);
    EXPECT_EQ(GameUser::Instance->guideStep, 4);

    // A normal board to its end.
    const int merges = PlayPairsToTheEnd(
        rng, [&](const std::vector<CellXY>& pair) { points += PlayChain(pair); }, 100000);
    ASSERT_EQ(game->state.status, PLAYSTATUS::STOP) << "the game did not end";
    EXPECT_GT(merges, 5);
    EXPECT_EQ(panel->targetScore(), points) << "the score is the sum of the merges";

    // The revive offer, refused: the focus starts on the video, Tab goes on to the close button.
    ASSERT_TRUE(RunUntil([&] { return Shown(revive); }, 2.0f));
    RunSeconds(0.8f);
    EXPECT_EQ(Focused(), "videoBtn");
    Tap(Key::Tab);
    ASSERT_EQ(Focused(), "closeBtn");
    Tap(Key::Enter);

    // The result, then Play again.
    ASSERT_TRUE(RunUntil([&] { return Shown(pass); }, 3.0f));
    EXPECT_EQ(OpenVideo(), nullptr);
    FinishCountUp();
    EXPECT_EQ(Text(pass->labNow), GamePanel::FormatScore(points));
    RunSeconds(0.8f);
    ASSERT_EQ(Focused(), "goOnBtn");
    Tap(Key::Space);
    ASSERT_TRUE(RunUntil([&] { return Shown(panel) && !Shown(pass); }, 2.0f));
    EXPECT_EQ(panel->targetScore(), 0);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 2.0f));
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
    std::vector<CellXY> pair = RandomPair(rng);
    ASSERT_FALSE(pair.empty());
    int64_t first = PlayChain(pair);
    RunSeconds(0.5f);
    EXPECT_EQ(panel->targetScore(), first);
}

}  // namespace
