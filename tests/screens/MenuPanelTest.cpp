// The menu, the pause screen and the settings on the real scene, headless with the manual clock.
#include "ScreenFixture.h"
#include "persistence/Storage.h"
#include "services/TarvelNativeInstance.h"

namespace {

using com::tarvel::TarvelAds;
using com::tarvel::TarvelNative;

class MenuTest : public ScreenFixture {
  protected:
    // The scene as the window opens it: on the menu.
    void SetUp() override {
        ScreenFixture::SetUp();
        panel->node().SetActive(false);
        menu = ui->menuPanel;
        ASSERT_NE(menu, nullptr);
        menu->node().SetActive(true);
        Frames(1);
    }
    void EndMenuAnimation() { RunSeconds(0.5f); }
    MenuPanel* menu = nullptr;
};

TEST_F(MenuTest, StartButtonOpensTheGameOnce) {
    const int clicks = Plays("btn");
    engine::Node* start = Under(menu, "buttons/startBtn");
    ASSERT_NE(start, nullptr);
    // Two taps in one frame: the second finds the menu leaving.
    menu->OnStart();
    menu->OnStart();
    Frames(1);
    EXPECT_TRUE(Shown(panel));
    EXPECT_FALSE(Shown(menu));
    EXPECT_EQ(ui->prePanel, menu);
    Frames(1);
    EXPECT_EQ(Plays("btn"), clicks + 2) << "the sound plays for both taps, the switch happens once";
    EXPECT_EQ(game->status, PLAYSTATUS::RUN);
}

TEST_F(MenuTest, StartButtonClickedWithTheMouse) {
    Click(Under(menu, "buttons/startBtn"));
    Frames(1);
    EXPECT_TRUE(Shown(panel));
}

}  // namespace
