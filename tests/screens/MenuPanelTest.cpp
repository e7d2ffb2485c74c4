// The menu, the pause screen and the settings on the real scene, headless with the manual clock.
#include "ScreenFixture.h"
#include "persistence/Storage.h"
#include "screens/InheritClickEventTrigger.h"
#include "screens/LoadingPanel.h"
#include "services/ads/TarvelAdsInstance.h"
#include "services/ads/TarvelNativeInstance.h"
#include "services/utils.h"

namespace {

using com::tarvel::TarvelAds;
using com::tarvel::TarvelNative;

// Starts each test on the menu instead of on the game screen that the base fixture leaves shown.
// Tests reach the other screens from here through the panels' own handlers.
class MenuTest : public ScreenFixture {
  protected:
    // The scene as the window opens it: on the menu.
    void SetUp() override {
        // The base SetUp has to come first: ui and panel, used right below, belong to the base
        // fixture.
        ScreenFixture::SetUp();
        panel->node().SetActive(false);
        menu = ui->menuPanel;
        ASSERT_NE(menu, nullptr);
        menu->node().SetActive(true);
        Frames(1);
    }
    // Half a second of frames, enough for the menu to come in and for the work that follows its
    // in-animation, such as scheduling the reminder, to be done.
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
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
}

TEST_F(MenuTest, StartButtonClickedWithTheMouse) {
    // Goes through the pointer input and the button's wiring, where the test above calls the
    // handler directly.
    Click(Under(menu, "buttons/startBtn"));
    Frames(1);
    EXPECT_TRUE(Shown(panel));
}

}  // namespace

namespace {

// Commands sent on a bridge since the test began.
int Sent(const char* bridge, int32_t type) { return com::tarvel::BridgeLog::Count(bridge, type); }

// Adds the steps that move between screens. An ASSERT that fails inside one of these helpers ends
// the helper but not the calling test, so later failures in the same test may just follow from the
// first.
class ScreensTest : public MenuTest {
  protected:
    // Interstitials allowed at any time, so each request that passes the screens shows one.
    void AllowInterstitials() {
        // Must be a reference: the fields are changed in the ad service itself, and a copy would
        // leave its limits as they were.
        auto& ads = ui->TAinstance->adData;
        ads.busyAd = true;
        ads.minNgsTim = 0;
        ads.ngsTim = 0;
    }
    // Needs the menu to be shown and unlocked. The menu has an out-animation, so the switch is
    // done at the end of the frame and one frame has to run before the game screen is checked.
    void ToGame() {
        menu->OnStart();
        Frames(1);
        ASSERT_TRUE(Shown(panel));
    }
    // Needs the game screen to be running. The pause lies over it: the game screen stays shown and
    // is locked through isEnd.
    void Pause() {
        panel->OnPause();
        Frames(1);
        ASSERT_TRUE(Shown(ui->pausePanel));
    }
};

TEST_F(ScreensTest, BackKeyOverThePauseReachesBothAndOnlyThePauseActs) {
    ToGame();
    Pause();
    const int clicks = Plays("btn");
    BackKey();  // the game screen's handler runs first and is locked
    Frames(1);
    EXPECT_FALSE(Shown(ui->pausePanel));
    EXPECT_TRUE(Shown(panel));
    EXPECT_FALSE(panel->isEnd) << "resumed";
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
    EXPECT_EQ(Plays("btn"), clicks + 1) << "one button sound: the pause's resume";
}

TEST_F(ScreensTest, TheRandomGeneratorIsReseededEveryFiveSeconds) {
    std::vector<uint32_t> seeds;
    // The replacement source returns 100 on its first call and 101 on its second, and the length
    // of the vector tells how often a new seed was asked for.
    utils::SetSeedSource([&seeds] {
        seeds.push_back(static_cast<uint32_t>(seeds.size() + 100));
        return seeds.back();
    });
    // Clears the time already counted by the frames of SetUp, so the steps below are measured from
    // zero: none at 4.9 s, one at 5.1 s, a second at 10.1 s.
    ui->resetRandomTim = 0;
    RunSeconds(4.9f);
    EXPECT_TRUE(seeds.empty());
    RunSeconds(0.2f);
    EXPECT_EQ(seeds.size(), 1u);
    RunSeconds(5.0f);
    EXPECT_EQ(seeds.size(), 2u);
    // A second generator with the last seed must give the same next number. This also relies on
    // nothing drawing from the game's generator in the frames between the last reseed and this
    // check.
    engine::Random expected(seeds.back());
    EXPECT_EQ(rt->random().NextU32(), expected.NextU32()) << "the generator runs from the new seed";
}

TEST_F(ScreensTest, ReturnFromTheBackgroundAsksForAnInterstitialOnlyAfterTheGraceTime) {
    AllowInterstitials();
    // The first return comes at 3 s, inside the ten seconds, and the second at 3 + 9 = 12 s,
    // outside them.
    ui->firstNgsTime = 10;
    RunSeconds(3);
    const int shown = Sent("ads", TarvelAds::TA_SHOW_NGS);
    // Paused and resumed with no frame in between, so what is checked next was done by the two
    // calls themselves.
    rt->tree().SetApplicationPaused(true);
    rt->tree().SetApplicationPaused(false);
    EXPECT_EQ(Sent("ads", TarvelAds::TA_SHOW_NGS), shown) << "3 s after start: nothing";
    EXPECT_EQ(ui->firstNgsTime, 0) << "but the grace time is over";
    RunSeconds(9);
    rt->tree().SetApplicationPaused(true);
    rt->tree().SetApplicationPaused(false);
    EXPECT_EQ(Sent("ads", TarvelAds::TA_SHOW_NGS), shown + 1) << "12 s after start: shown once";
}

// The reminder is tied to the end of the menu's in-animation, so each showing of the menu is
// followed by EndMenuAnimation before the count is read. The count covers the whole test, so it
// has to stay at 1 after the second showing.
TEST_F(ScreensTest, TheFirstMenuShowingSchedulesTheReminderOnce) {
    EndMenuAnimation();
    EXPECT_EQ(Sent("native", TarvelNative::TN_ADD_LOCALNOTICE), 1);
    // The stored value is the refusal, not the consent: "false" means that reminders are wanted.
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, ""), "false");
    const auto& entries = com::tarvel::BridgeLog::Entries();
    auto notice = std::find_if(entries.begin(), entries.end(),
                               [](const auto& e) { return e.type == TarvelNative::TN_ADD_LOCALNOTICE; });
    // Stops before the iterator is dereferenced if the message was not sent.
    ASSERT_NE(notice, entries.end());
    // Only parts of the message are looked for, so other fields can change without breaking this
    // test.
    EXPECT_NE(notice->msg.find("\"key\":\"kolvina_daily\""), std::string::npos);
    EXPECT_NE(notice->msg.find("\"delayTim\":82800"), std::string::npos);
    // Shown again: no second reminder.
    menu->OnSetting();
    Frames(1);
    // Closing leads back to the menu, which is thereby shown a second time.
    ui->settingPanel->OnClose();
    Frames(1);
    EndMenuAnimation();
    EXPECT_EQ(Sent("native", TarvelNative::TN_ADD_LOCALNOTICE), 1);
}

TEST_F(ScreensTest, ARefusedReminderIsNotScheduled) {
    // Has to be stored before the hook below runs, since the hook decides by it.
    Storage::WriteConfig(Storage::TypeRefuseNotification, "true");
    menu->firstIn = false;
    // Calls the end of the in-animation directly instead of waiting for it. The count of zero also
    // shows that the single frame in SetUp was too short to schedule a reminder.
    menu->OnAnimInAfter();
    EXPECT_EQ(Sent("native", TarvelNative::TN_ADD_LOCALNOTICE), 0);
}

TEST_F(ScreensTest, OnIosARefusedPermissionIsStoredAndTheMenuUnsubscribes) {
    // Set before the request, because the platform decides the way taken: here permission is asked
    // for and nothing is scheduled until the answer comes.
    rt->platform().kind = engine::PlatformKind::IOS;
    auto* native = ui->TNinstance.get();
    ASSERT_NE(native, nullptr);
    // Other subscribers may be in the list already, so the size is compared with this one and not
    // with zero.
    const size_t before = native->mCallBack.size();
    menu->RequestLocalNotice();
    EXPECT_EQ(Sent("native", TarvelNative::TN_REQUEST_LOCALNOTICE), 1);
    EXPECT_EQ(native->mCallBack.size(), before + 1);
    native->NativeCallback(TarvelNative::IG_GAMECENTER, "true");  // another answer: ignored
    EXPECT_EQ(native->mCallBack.size(), before + 1);
    // The answer and the stored value are opposites: granted "false" becomes refused "true". With
    // the answer in, the menu gives up its subscription, and the list returns to its former size.
    native->NativeCallback(TarvelNative::IG_GRANTEDNOTIFICATION, "false");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, ""), "true");
    EXPECT_EQ(native->mCallBack.size(), before);
    EXPECT_EQ(Sent("native", TarvelNative::TN_ADD_LOCALNOTICE), 0);
}

TEST_F(ScreensTest, TwoBackPressesOnTheMenuShowAnInterstitialThenLeave) {
    AllowInterstitials();
    auto bridge = std::make_unique<ScriptedBridge>();
    bridge->ads = [](int32_t type, const std::string&) {
        return type == TarvelAds::TA_IS_NGS_CACHE ? std::string("true") : std::string();
    };
    com::tarvel::BridgePlatform::Install(std::move(bridge));
    BackKey();
    EXPECT_EQ(Sent("ads", TarvelAds::TA_SHOW_NGS), 1);
    EXPECT_FALSE(rt->platform().quitRequested);
    BackKey();
    EXPECT_EQ(Sent("ads", TarvelAds::TA_SHOW_NGS), 1);
    // A desktop asks before it leaves: cancel (or the back key) stays, the quit button leaves.
    ConfirmPopup* confirm = ui->confirmPopup.get();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->asking());
    EXPECT_FALSE(rt->platform().quitRequested) << "asked first";
    RunSeconds(0.5f);
    BackKey();
    RunSeconds(0.5f);
    EXPECT_FALSE(confirm->asking());
    EXPECT_FALSE(rt->platform().quitRequested) << "the back key cancels";
    EXPECT_TRUE(Shown(menu));
    BackKey();
    RunSeconds(0.5f);
    Click(confirm->node().Find("popup/cancelBtn"));
    RunSeconds(0.5f);
    EXPECT_FALSE(confirm->asking());
    EXPECT_FALSE(rt->platform().quitRequested) << "cancel stays";
    BackKey();
    RunSeconds(0.5f);
    Click(confirm->node().Find("popup/quitBtn"));
    EXPECT_TRUE(rt->platform().quitRequested) << "a desktop leaves once confirmed";
    // Shown again: the first press tries an interstitial again.
    rt->platform().quitRequested = false;
    menu->OnSetting();
    Frames(1);
    ui->settingPanel->OnClose();
    Frames(1);
    BackKey();
    EXPECT_EQ(Sent("ads", TarvelAds::TA_SHOW_NGS), 2);
    EXPECT_FALSE(rt->platform().quitRequested);
}

TEST_F(ScreensTest, OnAndroidTheBackKeyOnTheMenuLeavesThroughTheBridge) {
    // The same key as on the desktop, but the quit is left to the bridge and the platform's own
    // flag stays untouched. AllowInterstitials is not called here, and a single press is enough to
    // leave.
    rt->platform().kind = engine::PlatformKind::Android;
    BackKey();
    EXPECT_EQ(Sent("ads", TarvelAds::TA_LEAVE_GAME), 1);
    EXPECT_FALSE(rt->platform().quitRequested);
}

TEST_F(ScreensTest, SoundSwitchedOffOnTheMenuPlaysNoClick) {
    Frames(2);
    const int clicks = Plays("btn");
    // soundOn is the button seen while the sound is on, and pressing it turns the sound off. That
    // press is silent, while the press on soundOff is heard, so the count rises by one over both.
    Click(menu->soundOn.get());
    Frames(1);
    EXPECT_FALSE(AudioSystem::isSound);
    EXPECT_EQ(Plays("btn"), clicks);
    EXPECT_FALSE(menu->soundOn->activeSelf());
    EXPECT_TRUE(menu->soundOff->activeSelf());
    Click(menu->soundOff.get());
    Frames(1);
    EXPECT_TRUE(AudioSystem::isSound);
    EXPECT_EQ(Plays("btn"), clicks + 1);
    // The choice is written to the configuration as text, not just kept in the static flag.
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, ""), "true");
}

// Opens the settings from three screens in turn within one scene, so each part starts from the
// state the previous one left. Closing must find the right way back each time.
TEST_F(ScreensTest, SettingsCloseBackToTheScreenThatOpenedThem) {
    SettingPanel* settings = ui->settingPanel;
    // From the menu.
    menu->OnSetting();
    Frames(1);
    ASSERT_TRUE(Shown(settings));
    BackKey();  // the back key closes exactly like the close button
    Frames(1);
    EXPECT_TRUE(Shown(menu));
    // From the pause screen: the pause comes back with its second in-animation, the game locked.
    ToGame();
    Pause();
    ui->pausePanel->OnSetting();
    Frames(1);
    ASSERT_TRUE(Shown(settings));
    // The pause gave way to the settings, but the game screen beneath it stays shown.
    EXPECT_TRUE(Shown(panel));
    settings->OnClose();
    Frames(1);
    EXPECT_TRUE(Shown(ui->pausePanel));
    EXPECT_EQ(ui->pausePanel->panelIn(), 2);
    // Coming back to the pause must not release the game. It is unlocked by the resume that
    // follows.
    EXPECT_TRUE(panel->isEnd);
    ui->pausePanel->OnResume();
    Frames(1);
    EXPECT_FALSE(panel->isEnd);
    // From the result screen.
    ToResult(50);
    // The result screen is locked while it counts up, so the settings are opened after that.
    FinishCountUp();
    pass->OnSetting();
    Frames(1);
    ASSERT_TRUE(Shown(settings));
    settings->OnClose();
    Frames(1);
    EXPECT_TRUE(Shown(pass));
}

TEST_F(ScreensTest, SettingsShowTheSoundStateOfTheScreenThatSwitchedIt) {
    // Switched on the menu and read on the settings: both screens have to draw on the same sound
    // state, not on a copy of their own.
    menu->OnSoundSwitch(false);
    menu->OnSetting();
    Frames(1);
    EXPECT_TRUE(ui->settingPanel->soundOff->activeSelf());
    EXPECT_FALSE(ui->settingPanel->soundOn->activeSelf());
}

TEST_F(ScreensTest, TheReminderSwitchRemovesAndSchedulesAgain) {
    // Chosen before the switch is used, since what the settings do about reminders depends on the
    // platform.
    rt->platform().kind = engine::PlatformKind::Android;
    SettingPanel* settings = ui->settingPanel;
    // Called on settings that were never shown: the handler alone must update the stored value,
    // the bridge and the look of the switch.
    settings->OnNotificationSwitch(false);
    EXPECT_EQ(Sent("native", TarvelNative::TN_REMOVE_LOCALNOTICE), 1);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, ""), "true");
    EXPECT_TRUE(settings->notfiOffGo->activeSelf());
    // Taken as a starting value because the menu can schedule a reminder as well.
    const int scheduled = Sent("native", TarvelNative::TN_ADD_LOCALNOTICE);
    settings->OnNotificationSwitch(true);
    EXPECT_EQ(Sent("native", TarvelNative::TN_ADD_LOCALNOTICE), scheduled + 1);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, ""), "false");
    EXPECT_TRUE(settings->notfiOnGo->activeSelf());
}

TEST_F(ScreensTest, TheLoginIsSentOnlyOnTheFirstLeaderboardPress) {
    InitScript::isLoginGameCenter = false;
    GameUser::Instance->bestRecord = 120;
    panel->board().score = 300;
    ui->settingPanel->node().SetActive(true);
    ui->settingPanel->OnRank();
    ui->settingPanel->OnRank();
    EXPECT_EQ(Sent("native", TarvelNative::TN_LOGIN_GAMECENTER), 1);
    EXPECT_EQ(Sent("native", TarvelNative::TN_UPLOADSCORE), 2);
    EXPECT_EQ(Sent("native", TarvelNative::TN_SHOWRANK), 2);
    const auto& entries = com::tarvel::BridgeLog::Entries();
    auto upload = std::find_if(entries.begin(), entries.end(),
                               [](const auto& e) { return e.type == TarvelNative::TN_UPLOADSCORE; });
    ASSERT_NE(upload, entries.end());
    EXPECT_NE(upload->msg.find("\"score\":300"), std::string::npos) << upload->msg;
}

TEST_F(ScreensTest, RestartFromThePauseStartsAFreshBoardAndKeepsTheBest) {
    ToGame();
    GameUser::Instance->bestRecord = 999;
    panel->board().score = 640;
    Pause();
    EXPECT_FALSE(GameUser::Instance->lastGames.empty()) << "pausing keeps the game";
    // Asked first: cancel keeps the paused game as it was.
    ui->pausePanel->OnRestart();
    ConfirmPopup* confirm = ui->confirmPopup.get();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->asking());
    RunSeconds(0.5f);
    Click(confirm->node().Find("popup/cancelBtn"));
    RunSeconds(0.5f);
    EXPECT_FALSE(confirm->asking());
    EXPECT_TRUE(Shown(ui->pausePanel));
    EXPECT_EQ(panel->targetScore(), 640);
    EXPECT_FALSE(GameUser::Instance->lastGames.empty());
    ui->pausePanel->OnRestart();
    RunSeconds(0.5f);
    Click(confirm->node().Find("popup/restartBtn"));
    Frames(1);
    EXPECT_FALSE(Shown(ui->pausePanel));
    EXPECT_EQ(panel->targetScore(), 0);
    EXPECT_LT(panel->costTim(), 0.1f) << "a fresh clock, a frame or two in";
    EXPECT_EQ(game->state.status, PLAYSTATUS::RUN);
    EXPECT_EQ(GameUser::Instance->bestRecord, 999);
    EXPECT_TRUE(GameUser::Instance->lastGames.empty());
}

TEST_F(ScreensTest, BackToTheMenuFromThePauseThenStartContinuesTheSavedBoard) {
    ToGame();
    RunSeconds(1.5f);
    panel->board().score = 480;
    const std::vector<int32_t> board = game->CellLevels();
    Pause();
    ui->pausePanel->OnBack();
    EXPECT_FALSE(Shown(panel)) << "the game screen hides at once";
    Frames(1);
    EXPECT_TRUE(Shown(menu));
    EXPECT_FALSE(Shown(ui->pausePanel));
    ToGame();
    EXPECT_EQ(panel->targetScore(), 480);
    EXPECT_EQ(game->CellLevels(), board);
}

TEST_F(ScreensTest, AndroidHidesRateAndShowsTheStoredReminderState) {
    // A fresh scene on Android with the reminder refused before.
    rt.reset();
    BootOptions o;
    o.desktop = false;
    Start(o);
    rt->platform().kind = engine::PlatformKind::Android;
    // Platform and refusal have to be in place before the settings are first shown, as their look
    // is derived from both at that moment.
    Storage::WriteConfig(Storage::TypeRefuseNotification, "true");
    SettingPanel* settings = ui->settingPanel;
    settings->node().SetActive(true);
    Frames(1);  // the initial look is set before the first frame
    EXPECT_FALSE(settings->rateGo->activeSelf());
    EXPECT_FALSE(settings->notfiOnGo->activeSelf());
    EXPECT_TRUE(settings->notfiOffGo->activeSelf());
}

TEST_F(ScreensTest, OnTheDesktopTheRateButtonShowsAndTheReminderSwitchDoesNot) {
    SettingPanel* settings = ui->settingPanel;
    menu->OnSetting();
    // The first frame ends with the switch to the settings, and the second is the first frame the
    // settings themselves run.
    Frames(2);
    EXPECT_TRUE(settings->rateGo->activeSelf());
    EXPECT_FALSE(settings->notfiOnGo->activeSelf());
    EXPECT_FALSE(settings->notfiOffGo->activeSelf());
}

}  // namespace

namespace {

TEST_F(ScreensTest, TheBackKeyOnTheGameScreenPauses) {
    ToGame();
    BackKey();
    Frames(1);
    EXPECT_TRUE(Shown(ui->pausePanel));
    EXPECT_TRUE(panel->isEnd);
    EXPECT_EQ(game->state.status, PLAYSTATUS::STOP);
}

TEST_F(ScreensTest, NextSceneLoadsAfterTheWaitTheFrameAndTheOutAnimation) {
    const float out = 0.2f;  // the menu's out-animation
    menu->NextScene("scenes/main");
    menu->NextScene("scenes/other");  // leaving: ignored
    // Keeps the id and not the pointer: the tree can be asked for an id whose node is gone, while
    // a pointer would dangle.
    const engine::NodeId oldRoot = ui->node().id();
    // Stops 0.05 s short of the wait plus the out-animation. The next step of 0.15 s goes 0.10 s
    // beyond it, which leaves room for the frames that the wait and the load take.
    RunSeconds(BasePanel::outBtnWaitTime + out - 0.05f);
    EXPECT_NE(rt->tree().Get(oldRoot), nullptr) << "not yet";
    RunSeconds(0.15f);
    EXPECT_EQ(rt->tree().Get(oldRoot), nullptr) << "the old scene is gone";
    ASSERT_NE(UIManager::selfInstance, nullptr);
    // From here ui points into the destroyed scene, so the new one is reached through the static
    // instance.
    EXPECT_NE(UIManager::selfInstance->node().id(), oldRoot) << "a new screen root";
    EXPECT_EQ(*LoadingPanel::nextScene, "scenes/main");
    EXPECT_TRUE(Shown(UIManager::selfInstance->menuPanel));
}

}  // namespace

namespace {

TEST_F(ScreensTest, ALoadingScreenActivatesItsSceneTwoFramesAfterTheLoadStarted) {
    // Set by hand in place of a NextScene call, and before the panel exists, because the panel
    // takes the name of its scene from here.
    LoadingPanel::nextScene = std::string("scenes/main");
    const engine::NodeId oldRoot = ui->node().id();
    engine::Node* loading = rt->tree().CreateNode("Loading");
    auto* panelOfLoading = loading->AddComponent<LoadingPanel>();
    Frames(1);  // before its first frame it starts the load, held back
    ASSERT_NE(panelOfLoading->async_operation, nullptr);
    EXPECT_FALSE(panelOfLoading->async_operation->isDone);
    EXPECT_NE(rt->tree().Get(oldRoot), nullptr);
    // The handle is taken out of the panel first, since the panel must not be read once the new
    // scene has replaced the old one.
    auto load = panelOfLoading->async_operation;
    Frames(1);
    EXPECT_TRUE(load->isDone) << "activated at the end of the second frame";
    EXPECT_EQ(rt->tree().Get(oldRoot), nullptr);
    EXPECT_NE(UIManager::selfInstance, nullptr);
}

}  // namespace

namespace {

TEST_F(ScreensTest, PointerEventsAreReRaisedByTheTrigger) {
    engine::Node* n = rt->tree().CreateNode("trigger", &ui->node());
    // Gives the node an area that the pointer can hit. Together with the raycast target below it
    // makes the click reach the trigger.
    n->SetSize({200, 200});
    n->AddComponent<engine::Picture>()->raycastTarget = true;
    auto* trigger = n->AddComponent<InheritClickEventTrigger>();
    std::vector<std::string> seen;
    // All three handlers write into one list, so the check covers the order of the events as well
    // as their number: the click comes after the release. The handles stay in scope until then.
    auto a = trigger->onPointDown.Add([&] { seen.push_back("down"); });
    auto b = trigger->onPointUp.Add([&] { seen.push_back("up"); });
    auto c = trigger->onClick.Add([&] { seen.push_back("click"); });
    Click(n);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));
}

}  // namespace
