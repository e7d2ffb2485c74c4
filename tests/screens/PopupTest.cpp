// The rate popup and the popups' pop-in and pop-out, on the real scene from the menu.
#include "ScreenFixture.h"
#include "screens/RatePanel.h"
#include "services/BridgeLog.h"
#include "services/ads/TarvelAds.h"
#include "services/ads/TarvelAdsInstance.h"

namespace {

// The tests drive the rate popup on the booted scene, opening it from the menu, pressing a star or
// leaving it, then stepping simulated time to see what is shown, stored and opened. SetUp swaps
// the game screen for the menu and keeps plain pointers into the scene, so a test that calls Start
// again has to fetch them anew. Outcomes are read in three places: the star pictures, the stored
// rating and the platform's list of opened pages. Star indices count from 0, so a stored 2 goes
// with three lit stars.
class PopupTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        panel->node().SetActive(false);
        menu = ui->menuPanel;
        menu->node().SetActive(true);
        Frames(1);
        popup = ui->ratePanel.get();
        ASSERT_NE(popup, nullptr);
        rate = popup->GetComponent<RatePanel>();
        ASSERT_NE(rate, nullptr);
        ASSERT_EQ(rate->starBtn.size(), 5u);
    }
    // An ASSERT in a helper ends only the helper, so after a failed opening the test body still
    // runs on. The single frame leaves the pop-in at its very start, which the scale checks rely
    // on.
    void Open() {
        menu->OnRate();
        Frames(1);
        ASSERT_TRUE(popup->activeSelf());
    }
    // Counts what the pictures show and not what is stored: each comparison adds 1 for a star
    // wearing the rated sprite and 0 otherwise.
    int LitStars() const {
        int n = 0;
        for (const auto& star : rate->starBtn)
            n += star->GetComponent<engine::Picture>()->sprite == rate->ratedSpr;
        return n;
    }
    bool Later() const { return rate->laterBtn->activeSelf(); }
    bool Thanks() const { return rate->thanksContainer->activeSelf(); }
    float Scale() const { return rate->popupChild->localScale.x; }
    MenuPanel* menu = nullptr;
    engine::Node* popup = nullptr;
    RatePanel* rate = nullptr;
};

TEST_F(PopupTest, FirstOpeningAsksWithNoStarLit) {
    EXPECT_TRUE(menu->rateGo->activeSelf()) << "the menu offers rating";
    Open();
    EXPECT_TRUE(Later());
    EXPECT_FALSE(Thanks());
    EXPECT_EQ(LitStars(), 0);
    // Pop-in: from half size over 1.1 to 1 in 0.4 s.
    EXPECT_LT(Scale(), 0.6f);
    // Halfway through the 0.4 s the scale is near its peak. Another 0.25 s makes 0.45 s, past the
    // end, so the tolerance can be much tighter there.
    RunSeconds(0.2f);
    EXPECT_NEAR(Scale(), 1.1f, 0.02f);
    RunSeconds(0.25f);
    EXPECT_NEAR(Scale(), 1.0f, 0.001f);
}

TEST_F(PopupTest, TheThirdStarRatesAndClosesWithoutTheStore) {
    Open();
    RunSeconds(0.5f);
    Click(rate->starBtn[2].get());
    EXPECT_EQ(LitStars(), 3);
    // The default of -1 cannot be mistaken for the third star's 2, so a rating that was not stored
    // fails here.
    EXPECT_EQ(rt->prefs().GetInt(RatePanel::kRatedKey, -1), 2);
    EXPECT_TRUE(Thanks());
    EXPECT_FALSE(Later());
    EXPECT_TRUE(rt->platform().openedUrls.empty());
    // 1.3 s falls inside the 1.4 s that the wait and the pop-out take together; the next 0.15 s
    // passes the end.
    RunSeconds(1.3f);
    EXPECT_TRUE(popup->activeSelf()) << "1 s wait, then a 0.4 s pop-out";
    RunSeconds(0.15f);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(PopupTest, TheFifthStarOpensTheStorePageAndReopeningOnlyThanks) {
    Open();
    // Pressed one frame after opening, while the popup is still growing, so this also shows that a
    // star takes a tap during the pop-in.
    Click(rate->starBtn[4].get());
    EXPECT_EQ(LitStars(), 5);
    EXPECT_EQ(rt->prefs().GetInt(RatePanel::kRatedKey, -1), 4);
    ASSERT_EQ(rt->platform().openedUrls.size(), 1u);
    EXPECT_EQ(rt->platform().openedUrls[0], RatePanel::StoreLink());
    EXPECT_NE(RatePanel::StoreLink().find("?id=" + rt->platform().applicationId), std::string::npos)
        << RatePanel::StoreLink();
    RunSeconds(1.5f);
    ASSERT_FALSE(popup->activeSelf());

    // Reopened: the thank-you look with the same five stars; taps change nothing.
    Open();
    EXPECT_LT(Scale(), 0.6f) << "a popup closed and opened again pops in from half size";
    EXPECT_TRUE(Thanks());
    EXPECT_FALSE(Later());
    EXPECT_EQ(LitStars(), 5);
    // Index 0 would store 0 if it were accepted, so the 4 still found below shows that the first
    // rating stands.
    rate->Rate(0);
    EXPECT_EQ(rt->prefs().GetInt(RatePanel::kRatedKey, -1), 4);
    EXPECT_EQ(rt->platform().openedUrls.size(), 1u);
    // Two seconds is longer than the 1.4 s a rating takes to close the popup, so a closing started
    // by mistake would be over by now.
    RunSeconds(2);
    EXPECT_TRUE(popup->activeSelf()) << "an ignored tap starts no closing";
}

TEST_F(PopupTest, ARatingAtTheThirdStarIsShownAgainAsThree) {
    Open();
    rate->Rate(2);
    RunSeconds(1.5f);
    // The stars of a closed popup go back to unlit in a fresh scene; the stored rating lights them.
    Start();
    // Start made a new scene, so the steps of SetUp are repeated and the pointers taken again
    // before anything is read through them.
    panel->node().SetActive(false);
    ui->menuPanel->node().SetActive(true);
    Frames(1);
    menu = ui->menuPanel;
    popup = ui->ratePanel.get();
    rate = popup->GetComponent<RatePanel>();
    EXPECT_EQ(LitStars(), 0);
    // Written by hand while the popup is still closed, so the three lit stars after Open come from
    // the stored 2 and not from a tap.
    rt->prefs().SetInt(RatePanel::kRatedKey, 2);
    Open();
    EXPECT_EQ(LitStars(), 3);
    EXPECT_TRUE(Thanks());
}

TEST_F(PopupTest, ANegativeIndexRecordsARatingWithoutStars) {
    Open();
    rate->Rate(-1);
    EXPECT_EQ(LitStars(), 0);
    // HasKey is asked because GetInt with a default of -1 could not tell a stored -1 from a
    // missing key.
    EXPECT_TRUE(rt->prefs().HasKey(RatePanel::kRatedKey));
    EXPECT_TRUE(rt->platform().openedUrls.empty());
}

TEST_F(PopupTest, TheBackKeyClosesThePopupAndNotTheMenu) {
    Open();
    RunSeconds(0.5f);
    BackKey();
    RunSeconds(0.5f);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(Shown(menu));
    EXPECT_FALSE(rt->platform().quitRequested) << "the menu's back key would leave the game";
    EXPECT_FALSE(rt->prefs().HasKey(RatePanel::kRatedKey));
    // With the popup gone the key reaches the menu again, which asks before leaving.
    BackKey();
    ASSERT_NE(ui->confirmPopup.get(), nullptr);
    EXPECT_TRUE(ui->confirmPopup->asking());
}

TEST_F(PopupTest, TheLaterButtonClosesWithoutRating) {
    Open();
    RunSeconds(0.5f);
    Click(rate->laterBtn.get());
    RunSeconds(0.5f);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(rt->prefs().HasKey(RatePanel::kRatedKey));
}

TEST_F(PopupTest, TheResultScreenAsksForARatingUntilThereIsOne) {
    // With these values the second AdOrRate below does send the show command, so its absence after
    // the first call is due to the rating popup taking the turn.
    auto& ads = ui->TAinstance->adData;
    ads.busyAd = true;
    ads.minNgsTim = 0;
    ads.ngsTim = 0;
    const int shown = com::tarvel::BridgeLog::Count("ads", com::tarvel::TarvelAds::TA_SHOW_NGS);
    pass->AdOrRate();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(com::tarvel::BridgeLog::Count("ads", com::tarvel::TarvelAds::TA_SHOW_NGS), shown);
    // Any stored rating will do here; the 1.5 s then lets the popup close, so that the next check
    // can tell whether AdOrRate opened it again.
    rate->Rate(3);
    RunSeconds(1.5f);
    ASSERT_FALSE(popup->activeSelf());
    pass->AdOrRate();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(com::tarvel::BridgeLog::Count("ads", com::tarvel::TarvelAds::TA_SHOW_NGS), shown + 1);
}

}  // namespace
