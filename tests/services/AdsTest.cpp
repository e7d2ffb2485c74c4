#include <gtest/gtest.h>

#include <map>

#include "ServicesTestSupport.h"
#include "TestOptions.h"
#include "engine/ui/Elements.h"
#include "persistence/RewardScriptableObject.h"
#include "services/RegisterServicesComponents.h"
#include "services/ads/AdPlaceholder.h"
#include "services/ads/AdmobController.h"
#include "services/ads/AdmobRewardController.h"
#include "services/ads/AdsInitScript.h"
#include "services/ads/DesktopAdNetwork.h"
#include "services/ads/NullMobileAdsSdk.h"
#include "services/ads/StandInAdNetwork.h"
#include "services/ads/StandInMobileAdsSdk.h"

using ads::AdShowResult;

namespace {
// A second network that answers as the test says and remembers what it was asked.
class FakeNetwork : public ads::AdNetwork {
  public:
    // One flag answers for every placement, so a test cannot make rewarded videos and
    // interstitials differ in readiness.
    bool ready = true;
    AdShowResult result = AdShowResult::Finished;
    std::vector<std::string> shown;
    bool IsSupported() const override { return true; }
    bool IsInitialized() const override { return initialized; }
    void Initialize(const std::string& id) override {
        initialized = true;
        gameId = id;
    }
    bool IsReady(const std::string&) const override { return ready; }
    // Answers inside the call, so a test can check the callbacks as soon as the request returns,
    // without stepping a frame.
    void Show(const std::string& placement, std::function<void(AdShowResult)> done) override {
        shown.push_back(placement);
        if (done) done(result);
    }
    bool initialized = false;
    std::string gameId;
};

// Returns the caller's default for a key that is not in the map, so an empty FakeRemote leaves the
// built-in values in force.
class FakeRemote : public ads::RemoteSettings {
  public:
    std::map<std::string, int> values;
    int GetInt(const std::string& key, int def) const override {
        auto it = values.find(key);
        return it == values.end() ? def : it->second;
    }
};

// A mobile ads SDK that counts its calls; loaded as the test says.
class FakeMobile : public ads::NullMobileAdsSdk {
  public:
    int initCalls = 0, interstitialsShown = 0, interstitialsCreated = 0;
    std::string initAppId;
    // Completion callback of the last Initialize call, held until the test runs it, which lets the
    // state before and after completion be checked separately.
    std::function<void()> pendingInit;
    bool loaded = true;
    void Initialize(const std::string& appId, std::function<void()> done) override {
        ++initCalls;
        initAppId = appId;
        pendingInit = std::move(done);
    }
    // Handles count up from 1, so the newest handle equals the number of interstitials created so
    // far.
    ads::AdHandle CreateInterstitial(const std::string&) override { return ++interstitialsCreated; }
    // The flag is shared by all handles: switching it also changes the answer for interstitials
    // created earlier.
    bool IsInterstitialLoaded(ads::AdHandle) const override { return loaded; }
    void ShowInterstitial(ads::AdHandle) override { ++interstitialsShown; }
};

// Searches the whole tree by name and gives nullptr when nothing matches, which the tests use as
// proof that an ad has closed.
engine::Node* FindNode(engine::Runtime& r, const char* name) { return r.tree().root().FindDeep(name); }
}  // namespace

// Fixture for tests that need only Base. Install the SDKs and set the clock source before calling
// MakeBase, because Base starts up and takes its first time stamp in the frame run there.
class AdsTest : public ServicesTest {
  protected:
    // Component types are registered before a test body runs, so scenes can be built from JSON by
    // type name.
    AdsTest() { RegisterServicesComponents(); }
    Base* MakeBase() {
        engine::Node* n = rt().tree().CreateNode("Base");
        auto* b = n->AddComponent<Base>();
        Frames(1);  // before its first frame it initialises and stamps lastAdsTime
        return b;
    }
    // Calls the button directly instead of sending input, so its effect is there on return. The
    // assertion leaves only this helper when the node is missing; the calling test carries on.
    void Click(const char* name) {
        engine::Node* n = FindNode(rt(), name);
        ASSERT_NE(n, nullptr) << name;
        n->GetComponent<engine::Button>()->Click();
    }
};

TEST_F(AdsTest, StandInVideoThatPlaysToTheEndRunsTheCompletionCallback) {
    ads::AdSdks::InstallStandIn({true, 3.0f});
    Base* base = MakeBase();
    int done = 0, skipped = 0;
    ASSERT_TRUE(base->IsRewardReady());
    base->ShowRewarded([&] { ++done; }, [&] { ++skipped; });
    engine::Node* video = FindNode(rt(), "AdVideo");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->parent(), &rt().tree().root());
    EXPECT_EQ(video->GetSiblingIndex(), rt().tree().root().childCount() - 1);  // above everything
    EXPECT_EQ(FindNode(rt(), "txtVideoAd")->GetComponent<engine::Label>()->text, "Video ad");
    EXPECT_FALSE(base->IsRewardReady());  // busy while it plays
    Frames(30);
    EXPECT_EQ(FindNode(rt(), "Countdown")->GetComponent<engine::Label>()->text, "3");
    Frames(60);
    EXPECT_EQ(FindNode(rt(), "Countdown")->GetComponent<engine::Label>()->text, "2");
    EXPECT_EQ(done, 0);
    Frames(60 + 35);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(skipped, 0);
    Frames(1);
    EXPECT_EQ(FindNode(rt(), "AdVideo"), nullptr);
    EXPECT_TRUE(base->IsRewardReady());
}

TEST_F(AdsTest, StandInPlaceholdersSpeakThePlayersLanguage) {
    ads::AdSdks::InstallStandIn({true, 3.0f});
    Localization::Init();
    ASSERT_TRUE(Localization::instance->switchLang(std::string("fr")));
    Base* base = MakeBase();
    base->ShowRewarded([] {}, [] {});
    ASSERT_NE(FindNode(rt(), "AdVideo"), nullptr);
    EXPECT_EQ(FindNode(rt(), "txtVideoAd")->GetComponent<engine::Label>()->text, "Publicité vidéo");
    EXPECT_EQ(FindNode(rt(), "txtSkip")->GetComponent<engine::Label>()->text, "Passer");
    Click("Skip");
    Frames(1);
    base->ShowInters();  // "AdCountTime" holds it back during the first minute
    Base::lastAdsTime = std::chrono::system_clock::now() - std::chrono::hours(1);
    base->ShowInters();
    ASSERT_NE(FindNode(rt(), "AdInterstitial"), nullptr);
    EXPECT_EQ(FindNode(rt(), "txtAd")->GetComponent<engine::Label>()->text, "Publicité");
}

TEST_F(AdsTest, StandInVideoSkippedRunsTheSkipCallback) {
    ads::AdSdks::InstallStandIn({true, 3.0f});
    Base* base = MakeBase();
    int done = 0, skipped = 0;
    base->ShowRewarded([&] { ++done; }, [&] { ++skipped; });
    Frames(30);
    // The skip callback runs within the click, so the count can be checked before another frame.
    Click("Skip");
    EXPECT_EQ(skipped, 1);
    // Four seconds is longer than the whole video, so a completion or a second skip still pending
    // after the click would show up here.
    Frames(60 * 4);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(FindNode(rt(), "AdVideo"), nullptr);
}

// Base keeps the fail callback of the latest two-argument request, and a one-argument request
// neither replaces nor clears it. Callers that pass one callback can therefore trigger an older
// caller's fail callback on a skip.
TEST_F(AdsTest, SkipAfterAOneArgumentRequestRunsTheLastTwoArgumentFailCallback) {
    ads::AdSdks::InstallStandIn({true, 3.0f});
    Base* base = MakeBase();
    std::vector<std::string> calls;
    // Without an earlier two-argument request nothing runs on a skip.
    base->ShowRewarded([&] { calls.push_back("tip"); });
    Click("Skip");
    EXPECT_TRUE(calls.empty());
    Frames(1);
    base->ShowRewarded([&] { calls.push_back("revive"); }, [&] { calls.push_back("revive-skipped"); });
    // Lets the 3 s video finish, which records "revive"; its fail callback stays stored without
    // having run.
    Frames(60 * 4);
    base->ShowRewarded([&] { calls.push_back("tip"); });
    Click("Skip");
    // The skipped tip video adds "revive-skipped" from the earlier request, and "tip" never
    // appears because neither tip video was watched.
    EXPECT_EQ(calls, (std::vector<std::string>{"revive", "revive-skipped"}));
}

TEST_F(AdsTest, NoVideoReadyIsToldOnlyForTheOneArgumentRequest) {
    ads::AdSdks::InstallStandIn({false, 3.0f});
    Base* base = MakeBase();
    int told = 0;
    engine::Subscription sub = base->onNoVideo.Add([&] { ++told; });
    int calls = 0;
    base->ShowRewarded([&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(told, 0);
    base->ShowRewarded([&] { ++calls; });
    EXPECT_EQ(told, 1) << "the no-video popup is asked for";
    EXPECT_EQ(FindNode(rt(), "AdVideo"), nullptr);
    EXPECT_EQ(calls, 0);
}

// Failed is a third outcome beside finished and skipped: the fail callback is kept for skips and
// does not run here.
TEST_F(AdsTest, AFailedVideoRunsNothing) {
    auto net = std::make_unique<FakeNetwork>();
    net->result = AdShowResult::Failed;
    ads::AdSdks::Install(nullptr, std::move(net), nullptr);
    Base* base = MakeBase();
    int calls = 0;
    base->ShowRewarded([&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST_F(AdsTest, InterstitialsWaitForAdCountTimeAfterStart) {
    auto net = std::make_unique<FakeNetwork>();
    // Install takes ownership of the network, so the plain pointer must be taken before the move.
    FakeNetwork* fake = net.get();
    ads::AdSdks::Install(nullptr, std::move(net), std::make_unique<FakeRemote>());
    auto t = std::chrono::system_clock::time_point{} + std::chrono::hours(500000);
    // The clock reads t by reference, so adding to t moves time for Base without waiting. It must
    // be set before MakeBase, whose frame stamps the start time that the wait is measured from.
    Base::SetClockSource([&] { return t; });
    Base* base = MakeBase();
    EXPECT_TRUE(fake->initialized);
    EXPECT_EQ(fake->gameId, "3141592");
    t += std::chrono::seconds(59);
    base->ShowInters();
    t += std::chrono::seconds(1);
    base->ShowInters();  // exactly 60 s is not more than 60 s
    EXPECT_TRUE(fake->shown.empty());
    // The comparison is strict: 59 s and 60 s are refused, and 60.001 s is the first moment that
    // passes.
    t += std::chrono::milliseconds(1);
    base->ShowInters();
    // Shown straight after the previous one: showing an interstitial does not restart the wait, so
    // the limit applies only once after the start.
    base->ShowInters();
    t += std::chrono::hours(1);
    base->ShowInters();
    // Two shows at 60.001 s and one an hour later make three, each under the default placement.
    EXPECT_EQ(fake->shown, (std::vector<std::string>(3, ads::AdNetwork::kDefaultPlacement)));
}

TEST_F(AdsTest, RemoteAdCountTimeReplacesTheDefault) {
    auto net = std::make_unique<FakeNetwork>();
    FakeNetwork* fake = net.get();
    auto remote = std::make_unique<FakeRemote>();
    remote->values["AdCountTime"] = 5;
    ads::AdSdks::Install(nullptr, std::move(net), std::move(remote));
    auto t = std::chrono::system_clock::time_point{} + std::chrono::hours(500000);
    Base::SetClockSource([&] { return t; });
    Base* base = MakeBase();
    // Six seconds is over the remote 5 s but far below the default 60 s, so a show proves that the
    // remote value is used.
    t += std::chrono::seconds(6);
    base->ShowInters();
    EXPECT_EQ(fake->shown.size(), 1u);
}

TEST_F(AdsTest, StandInInterstitialClosesWithItsButton) {
    ads::AdSdks::InstallStandIn({true, 3.0f});
    auto t = std::chrono::system_clock::time_point{} + std::chrono::hours(500000);
    Base::SetClockSource([&] { return t; });
    Base* base = MakeBase();
    t += std::chrono::minutes(2);
    base->ShowInters();
    ASSERT_NE(FindNode(rt(), "AdInterstitial"), nullptr);
    // Ten seconds of frames: unlike the video, an interstitial has no countdown that closes it.
    Frames(600);  // it waits for the player
    ASSERT_NE(FindNode(rt(), "AdInterstitial"), nullptr);
    Click("Close");
    Frames(1);
    EXPECT_EQ(FindNode(rt(), "AdInterstitial"), nullptr);
}

TEST_F(AdsTest, BadgesFollowTheSecondNetworkEveryTenSeconds) {
    auto net = std::make_unique<FakeNetwork>();
    FakeNetwork* fake = net.get();
    fake->ready = false;
    ads::AdSdks::Install(nullptr, std::move(net), nullptr);
    engine::Node* n = rt().tree().CreateNode("Base");
    auto* base = n->AddComponent<Base>();
    base->videoEnable = "on";
    base->videoDisable = "off";
    std::string sprite;
    engine::Subscription sub = base->onTipBadges.Add([&](const Base::TipBadges& b) { sprite = b.sprite; });
    Frames(1);
    EXPECT_EQ(sprite, "off");  // checked at once
    fake->ready = true;
    Frames(60 * 9);
    EXPECT_EQ(sprite, "off");
    Frames(60 + 2);
    EXPECT_EQ(sprite, "on");
    ASSERT_NE(base->tipBadges(), nullptr);
    EXPECT_TRUE(base->tipBadges()->videoReady);
}

TEST_F(AdsTest, UpdateCountPublishesTheTipCounts) {
    rt().tree().CreateNode("Tips")->AddComponent<RewardScriptableObject>();
    rt().tree().Provide<RewardScriptableObject>(RewardScriptableObject::instance);  // as the screen root does
    RewardScriptableObject::instance->SetTipRemoveCount(4);
    RewardScriptableObject::instance->SetTipLightCount(0);
    RewardScriptableObject::instance->SetTipUndoCount(12);
    Base* base = MakeBase();
    std::vector<Base::TipBadges> told;
    engine::Subscription sub = base->onTipBadges.Add([&](const Base::TipBadges& b) { told.push_back(b); });
    base->UpdateCount();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(std::vector<int32_t>(told[0].counts, told[0].counts + 3), (std::vector<int32_t>{4, 0, 12}));
    EXPECT_EQ(told[0].sprite, "") << "the count alone leaves the badge pictures";
    ASSERT_NE(base->tipBadges(), nullptr);
    EXPECT_EQ(base->tipBadges()->counts[2], 12);
}

// The mobile ads SDK side.
class AdmobTest : public AdsTest {
  protected:
    engine::Node* MakeScene(bool useAdmobRewards) {
        engine::Node* init = rt().tree().InstantiateJson(
            {{"name", "InitObject"},
             {"components",
              {{{"type", "AdsInitScript"},
                {"appId", "app-1"},
                {"adUnitIdRewardedVideo", "rv-1"},
                {"useAdmobRewards", useAdmobRewards},
                {"adsEvents",
                 {{{"adType", 1}, {"adPlacement", 1}}, {{"adType", 0}, {"adPlacement", 1}}}}}}}});
        engine::Node* ads = rt().tree().InstantiateJson(
            {{"name", "Ads"},
             {"components",
              {{{"type", "Base"}}, {{"type", "AdmobController"}}, {{"type", "AdmobRewardController"}}}}});
        // What a screen root would hand the start-up component.
        init->GetComponent<AdsInitScript>()->secondNetwork = ads->GetComponent<Base>();
        Frames(1);
        return init;
    }
};

TEST_F(AdmobTest, AFreshInstallInitialisesTheSdkOnceUntilItCompleted) {
    auto mobile = std::make_unique<FakeMobile>();
    FakeMobile* fake = mobile.get();
    ads::AdSdks::Install(std::move(mobile), nullptr, nullptr);
    MakeScene(false);
    EXPECT_EQ(fake->initCalls, 1);
    EXPECT_EQ(fake->initAppId, "app-1");
    ASSERT_NE(AdmobController::instance, nullptr);
    EXPECT_FALSE(AdmobController::instance->isBannerSummaryVisible);  // the banner starts hidden
    EXPECT_EQ(rt().prefs().GetInt("AdmobInit", 0), 0);
    // The preference is written only on completion, so a start that ends before this point would
    // initialise again next time.
    fake->pendingInit();
    EXPECT_EQ(rt().prefs().GetInt("AdmobInit", 0), 1);

    // A later start with the same preferences skips the explicit initialisation.
    auto* again = rt().tree().CreateNode("Ads2")->AddComponent<AdmobController>();
    // The same runtime keeps its preferences, so the stored 1 stops a second call. The newer
    // controller also takes over as the instance.
    Frames(1);
    EXPECT_EQ(fake->initCalls, 1);
    EXPECT_EQ(AdmobController::instance, again);
}

TEST_F(AdmobTest, ShowInterstitialShowsWhenLoadedAndAlwaysRequestsAnother) {
    auto mobile = std::make_unique<FakeMobile>();
    FakeMobile* fake = mobile.get();
    ads::AdSdks::Install(std::move(mobile), nullptr, nullptr);
    MakeScene(false);
    // Starting the scene may already have requested interstitials, so the test counts from here
    // instead of from zero.
    int created = fake->interstitialsCreated;
    fake->loaded = false;
    AdmobController::instance->ShowInterstitial();
    EXPECT_EQ(fake->interstitialsShown, 0);
    // A replacement is requested even when nothing could be shown, so a failed load does not block
    // later attempts.
    EXPECT_EQ(fake->interstitialsCreated, created + 1);
    fake->loaded = true;
    AdmobController::instance->ShowInterstitial();
    EXPECT_EQ(fake->interstitialsShown, 1);
    EXPECT_EQ(fake->interstitialsCreated, created + 2);
}

TEST_F(AdmobTest, PlacementEventsShowEveryConfiguredNetwork) {
    auto mobile = std::make_unique<FakeMobile>();
    FakeMobile* fakeMobile = mobile.get();
    auto net = std::make_unique<FakeNetwork>();
    FakeNetwork* fakeNet = net.get();
    ads::AdSdks::Install(std::move(mobile), std::move(net), nullptr);
    auto t = std::chrono::system_clock::time_point{} + std::chrono::hours(500000);
    Base::SetClockSource([&] { return t; });
    MakeScene(false);
    // Gets past Base's 60 s wait, which would otherwise hold back the second network's
    // interstitial.
    t += std::chrono::minutes(5);
    ASSERT_NE(AdsInitScript::_instance, nullptr);
    AdsInitScript::_instance->gameStatus(GameState::GoToHome);  // nothing configured for it
    EXPECT_EQ(fakeMobile->interstitialsShown, 0);
    EXPECT_TRUE(fakeNet->shown.empty());
    AdsInitScript::_instance->gameStatus(GameState::GameOver);
    EXPECT_EQ(AdsInitScript::_instance->gameStatus(), GameState::GameOver);
    EXPECT_EQ(fakeMobile->interstitialsShown, 1);
    EXPECT_EQ(fakeNet->shown.size(), 1u);
}

TEST_F(AdmobTest, StandInRewardedVideoOfTheMobileSdkRewardsWhenWatched) {
    ads::AdSdks::InstallStandIn({true, 3.0f});
    MakeScene(true);
    int rewarded = 0;
    ASSERT_TRUE(AdmobRewardController::instance->IsRewardedVideoLoaded());
    AdsInitScript::_instance->ShowRewardByType([&] { ++rewarded; });
    ASSERT_NE(FindNode(rt(), "AdVideo"), nullptr);
    // The video being played no longer counts as loaded, so a second request cannot start on top
    // of it.
    EXPECT_FALSE(AdmobRewardController::instance->IsRewardedVideoLoaded());
    Frames(60 * 3 + 5);
    EXPECT_EQ(rewarded, 1);
    // Closing loads the next video.
    EXPECT_TRUE(AdmobRewardController::instance->IsRewardedVideoLoaded());
    AdsInitScript::_instance->ShowRewardByType([&] { ++rewarded; });
    Click("Skip");
    EXPECT_EQ(rewarded, 1);
}

TEST_F(AdmobTest, WithoutALoadedVideoATipsRequestDoesNothing) {
    auto net = std::make_unique<FakeNetwork>();
    ads::AdSdks::Install(nullptr, std::move(net), nullptr);  // the mobile SDK never loads
    MakeScene(true);
    int rewarded = 0;
    // The second network is ready and would finish at once, so a count of 0 also proves that the
    // request does not fall back to it.
    AdsInitScript::_instance->ShowRewardByType([&] { ++rewarded; });
    Frames(60 * 5);
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(FindNode(rt(), "AdVideo"), nullptr);
    // The badges still follow the second network.
    EXPECT_TRUE(Base::_instance->IsRewardReady());
}

TEST_F(AdmobTest, ASecondRewardControllerRemovesItself) {
    MakeScene(false);
    engine::Node* n = rt().tree().CreateNode("Dup");
    n->AddComponent<AdmobRewardController>();
    // The whole node is marked destroyed, not just the component, and already within AddComponent.
    // Anything else placed on that node would go with it.
    EXPECT_TRUE(n->destroyed());
}

TEST_F(AdmobTest, RewardedVideosGoThroughTheSecondNetworkByDefault) {
    ads::AdSdks::InstallStandIn({true, 1.0f});
    MakeScene(false);
    int rewarded = 0;
    AdsInitScript::_instance->ShowRewardByType([&] { ++rewarded; });
    // 70 frames are about 1.17 s, enough for the one-second video to end.
    Frames(70);
    EXPECT_EQ(rewarded, 1);
}

TEST(AdSettings, DesktopDefaultPaysAtOnceAndTheStandInIsChosenByName) {
    engine::Runtime r{TestOptions()};
    // The shipped settings name the desktop's own; no name at all means the same.
    for (nlohmann::json settings :
         {nlohmann::json::object(), nlohmann::json{{"ads", {{"network", "desktop"}}}},
          nlohmann::json{{"ads", {{"network", "no such network"}}}}}) {
        engine::Settings::Override(settings);
        ads::AdSdks::InstallFromSettings();
        ads::AdNetwork& net = ads::AdSdks::network();
        EXPECT_NE(dynamic_cast<ads::DesktopAdNetwork*>(&net), nullptr) << settings.dump();
        EXPECT_TRUE(net.IsReady(ads::AdNetwork::kRewardedPlacement));
        EXPECT_FALSE(net.IsReady(ads::AdNetwork::kDefaultPlacement)) << "an interstitial never shows";
        EXPECT_FALSE(net.PlaysVideos());
        std::vector<ads::AdShowResult> results;
        net.Show(ads::AdNetwork::kRewardedPlacement, [&](ads::AdShowResult res) { results.push_back(res); });
        net.Show(ads::AdNetwork::kDefaultPlacement, [&](ads::AdShowResult res) { results.push_back(res); });
        EXPECT_EQ(results,
                  (std::vector<ads::AdShowResult>{ads::AdShowResult::Finished, ads::AdShowResult::Failed}));
        EXPECT_EQ(r.tree().FindObjectOfType<ads::AdPlaceholder>(), nullptr) << "nothing covers the screen";
        // The mobile ads SDK: its rewarded video pays at once, no interstitial ever loads.
        ads::MobileAdsSdk& mobile = ads::AdSdks::mobile();
        int rewarded = 0, closed = 0;
        auto a = mobile.onRewardedVideoRewarded.Add([&] { ++rewarded; });
        auto b = mobile.onRewardedVideoClosed.Add([&] { ++closed; });
        EXPECT_TRUE(mobile.IsRewardedVideoLoaded());
        mobile.ShowRewardedVideo();
        EXPECT_EQ(rewarded, 1);
        EXPECT_EQ(closed, 1);
        const ads::AdHandle inter = mobile.CreateInterstitial("unit");
        mobile.LoadInterstitial(inter);
        EXPECT_FALSE(mobile.IsInterstitialLoaded(inter));
    }

    engine::Settings::Override({{"ads", {{"network", "none"}}}});
    ads::AdSdks::InstallFromSettings();
    EXPECT_FALSE(ads::AdSdks::network().IsReady(ads::AdNetwork::kRewardedPlacement));
    // The stand-in by the settings' name or the command line's, with the settings' readiness and length.
    for (const char* name : {"standin", "stand-in"}) {
        engine::Settings::Override({{"ads", {{"network", "standin"}}}});
        ASSERT_TRUE(ads::AdSdks::InstallNamed(name));
        auto* net = dynamic_cast<ads::StandInAdNetwork*>(&ads::AdSdks::network());
        ASSERT_NE(net, nullptr) << name;
        EXPECT_TRUE(net->config().ready);
        EXPECT_FLOAT_EQ(net->config().videoSeconds, 3.0f);
        EXPECT_TRUE(net->PlaysVideos());
        EXPECT_NE(dynamic_cast<ads::StandInMobileAdsSdk*>(&ads::AdSdks::mobile()), nullptr);
    }
    engine::Settings::Override(
        {{"ads", {{"network", "standin"}, {"standinReady", false}, {"standinVideoSeconds", 5}}}});
    ads::AdSdks::InstallFromSettings();
    auto* net = dynamic_cast<ads::StandInAdNetwork*>(&ads::AdSdks::network());
    ASSERT_NE(net, nullptr);
    EXPECT_FALSE(net->IsReady(ads::AdNetwork::kRewardedPlacement));
    EXPECT_FLOAT_EQ(net->config().videoSeconds, 5.0f);
    EXPECT_FALSE(ads::AdSdks::InstallNamed("standing")) << "an unknown name installs nothing";
}
