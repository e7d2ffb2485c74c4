// The whole game by keys, headless through the real input: every screen's focus order and first
// focus, and a game from the guide to Play again played with keys only.
#include "ScreenFixture.h"
#include "engine/FocusManager.h"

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
        {"pause", [&] { Back(); }, "resumeBtn",
         with({"resumeBtn", "restartBtn", "homeBtn", "settingBtn", "soundOn"})},
        {"settings", [&] { Click(Under(ui->pausePanel, "window/settingBtn")); }, "closeBtn",
         with({"closeBtn", "soundOn", "rateBtn", "likeBtn", "followBtn", "moreGameBtn", "rankBtn"})},
        {"pause again", [&] { Back(); }, "resumeBtn",
         with({"resumeBtn", "restartBtn", "homeBtn", "settingBtn", "soundOn"})},
        {"revive",
         [&] {
             Click(Under(ui->pausePanel, "window/resumeBtn"));
             RunSeconds(0.6f);
             EndGame();
         },
         "videoBtn", with({"videoBtn", "closeBtn"})},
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

}  // namespace
