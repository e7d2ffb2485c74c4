#include <gtest/gtest.h>

#include <cmath>

#include "ServicesTestSupport.h"
#include "engine/Log.h"
#include "services/TarvelAdsInstance.h"

using com::tarvel::BridgeLog;
using com::tarvel::TarvelAds;

namespace {
constexpr double kT0 = 1704067200;  // 2024-01-01, a multiple of 128
}

class ScheduleTest : public ServicesTest {
  protected:
    explicit ScheduleTest(engine::PlatformKind kind = engine::PlatformKind::Android) : ServicesTest(kind) {
        utils::SetClockSource([this] { return now; });
    }
    TarvelAdsInstance* MakeBridge() {
        return rt().tree().CreateNode("TarvelAds")->AddComponent<TarvelAdsInstance>();
    }
    int Shown() const { return BridgeLog::Count("ads", TarvelAds::TA_SHOW_NGS); }
    double now = kT0;
};

TEST_F(ScheduleTest, FreshAndroidStartRefusesTheFirstRequestAndGrantsTheSecond) {
    auto* ads = MakeBridge();
    EXPECT_EQ(ads->ngsCount, 2);
    EXPECT_TRUE(ads->adData.isReview);
    EXPECT_EQ(ads->ngsTim, static_cast<float>(kT0));
    now = kT0 + 128;  // past the 60 s floor, inside the 240 s interval
    EXPECT_FALSE(ads->ShowNGS(false));
    EXPECT_EQ(ads->ngsCount, 1);
    EXPECT_TRUE(ads->ShowNGS(false));  // the counter has dropped to 0
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(ads->ngsCount, 3);  // reset to adData.ngsCount
    EXPECT_EQ(ads->ngsTim, static_cast<float>(kT0 + 128));
}

TEST_F(ScheduleTest, NoRequestShowsBeforeTheFloorEvenForced) {
    auto* ads = MakeBridge();
    now = kT0 + 50;
    EXPECT_FALSE(ads->ShowNGS(true));
    EXPECT_FALSE(ads->ShowNGS(true));
    EXPECT_FALSE(ads->ShowNGS(false));
    EXPECT_EQ(ads->ngsCount, -1);  // every request counts, refused or not
    EXPECT_EQ(Shown(), 0);
    now = kT0 + 128;
    EXPECT_TRUE(ads->ShowNGS(true));
    // Right after a shown interstitial even a forced request is refused.
    EXPECT_FALSE(ads->ShowNGS(true));
    EXPECT_EQ(Shown(), 1);
}

TEST_F(ScheduleTest, AfterAGrantTwoRequestsAreRefusedAndTheThirdGranted) {
    auto* ads = MakeBridge();
    ads->ResetNgsCount();  // as after a shown interstitial: counter 3
    now = kT0 + 128;
    EXPECT_FALSE(ads->ShowNGS(false));
    EXPECT_FALSE(ads->ShowNGS(false));
    EXPECT_EQ(ads->ngsCount, 1);
    EXPECT_TRUE(ads->ShowNGS(false));
    EXPECT_EQ(Shown(), 1);
}

TEST_F(ScheduleTest, TheRegularIntervalGrantsRegardlessOfTheCounter) {
    auto* ads = MakeBridge();
    ads->ResetNgsCount();
    now = kT0 + 256;  // 240 s passed (as seen in floats)
    EXPECT_TRUE(ads->ShowNGS(false));
    EXPECT_EQ(ads->ngsCount, 3);
}

// Present-day Unix times are held in floats as multiples of 128 s.
TEST_F(ScheduleTest, TimesRoundToMultiplesOf128) {
    now = kT0 + 50;  // nearer kT0 than kT0 + 128
    auto* ads = MakeBridge();
    EXPECT_EQ(static_cast<double>(ads->ngsTim), kT0);
    EXPECT_EQ(std::fmod(static_cast<double>(ads->ngsTim), 128.0), 0.0);
    now = kT0 + 63;  // still rounds to kT0: elapsed 0
    EXPECT_FALSE(ads->ShowNGS(true));
    now = kT0 + 65;  // rounds up to kT0 + 128: elapsed 128
    EXPECT_TRUE(ads->ShowNGS(true));
    EXPECT_EQ(static_cast<double>(ads->ngsTim), kT0 + 128);
}

// With the defaults, the 60 s floor opens between 0 and 128 real seconds after a reset and the
// 240 s interval between 128 and 256, wherever the reset falls inside a 128 s step (one second
// more when the reset sits exactly halfway between two steps and rounds to the even one).
TEST_F(ScheduleTest, FloorAndIntervalOpenWithinOneStepOfTheirNominalValue) {
    auto* ads = MakeBridge();
    for (int offset : {0, 1, 40, 63, 64, 65, 100, 127}) {
        auto firstGrant = [&](bool forced) {
            for (int d = 0; d <= 400; ++d) {
                now = kT0 + offset;
                ads->adData.ngsCount = 1000;  // the counter never opens the gate here
                ads->ResetNgsCount();
                now = kT0 + offset + d;
                float elapsed = static_cast<float>(utils::CurrentSeconds()) - ads->ngsTim;
                EXPECT_EQ(std::fmod(elapsed, 128.0f), 0.0f) << "offset " << offset << " delay " << d;
                if (ads->ShowNGS(forced)) return d;
            }
            return -1;
        };
        int floor = firstGrant(true);
        int interval = firstGrant(false);
        EXPECT_GT(floor, 0) << offset;
        EXPECT_LE(floor, offset == 64 ? 129 : 128) << offset;
        EXPECT_GT(interval, 128) << offset;
        EXPECT_LE(interval, offset == 64 ? 257 : 256) << offset;
    }
}

class IosScheduleTest : public ScheduleTest {
  protected:
    IosScheduleTest() : ScheduleTest(engine::PlatformKind::IOS) {}
};

TEST_F(IosScheduleTest, StartsWithCounterThreeAndNoReviewFlag) {
    auto* ads = MakeBridge();
    EXPECT_EQ(ads->ngsCount, 3);
    EXPECT_FALSE(ads->adData.isReview);
    now = kT0 + 128;
    EXPECT_FALSE(ads->ShowNGS(false));
    EXPECT_FALSE(ads->ShowNGS(false));
    EXPECT_TRUE(ads->ShowNGS(false));
}

// The online configuration poll.
TEST_F(ScheduleTest, NoConnectionMeansNoQuery) {
    MakeBridge();
    rt().platform().internetReachable = false;
    Frames(60 * 12);
    EXPECT_EQ(BridgeLog::Entries().size(), 0u);
}

TEST_F(ScheduleTest, EmptyAnswersAreRetriedEveryFiveSeconds) {
    auto* ads = MakeBridge();
    rt().platform().internetReachable = true;
    Frames(1);
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_GET_FIREBASE_OLPARAMS), 1);
    EXPECT_EQ(BridgeLog::Entries().back().msg, "zumbri_data");
    Frames(60 * 4 + 55);  // just under five seconds later
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_GET_FIREBASE_OLPARAMS), 1);
    Frames(10);
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_GET_FIREBASE_OLPARAMS), 2);
    Frames(60 * 5);
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_GET_FIREBASE_OLPARAMS), 3);
    EXPECT_FALSE(ads->busyAdCheck);
    EXPECT_EQ(ads->adData.ngsCount, 3);
}

TEST_F(ScheduleTest, ADocumentWithOnlyBusyAdKeepsEveryOtherDefault) {
    auto& bridge = Bridge();
    bridge.ads = [](int32_t type, const std::string& msg) -> std::string {
        return type == TarvelAds::TA_GET_FIREBASE_OLPARAMS && msg == "zumbri_data" ? R"({"busyAd":true})"
                                                                                   : "";
    };
    auto* ads = MakeBridge();
    now = kT0 + 30;
    ads->ShowNGS(false);  // counter 2 -> 1 before the configuration arrives
    rt().platform().internetReachable = true;
    Frames(1);
    ASSERT_TRUE(ads->busyAdCheck);
    EXPECT_TRUE(ads->adData.busyAd);
    EXPECT_FALSE(ads->adData.isReview);  // a new record replaces the one made at creation
    EXPECT_EQ(ads->adData.ngsCount, 3);
    EXPECT_EQ(ads->adData.minNgsTim, 60);
    EXPECT_EQ(ads->adData.ngsTim, 240);
    EXPECT_EQ(ads->adData.gameAdLevel, 99999);
    EXPECT_EQ(ads->adData.randomPauseAd, -1);
    EXPECT_FALSE(ads->adData.banner);
    // The running interval and counter are not reset by the arrival.
    EXPECT_EQ(ads->ngsCount, 1);
    EXPECT_EQ(ads->ngsTim, static_cast<float>(kT0));
    // Queries stop once a configuration arrived; no banner was asked for.
    Frames(60 * 11);
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_GET_FIREBASE_OLPARAMS), 1);
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_SHOW_BANNER), 0);
}

TEST_F(ScheduleTest, AConfigurationWithTheBannerShowsIt) {
    auto& bridge = Bridge();
    bridge.ads = [](int32_t type, const std::string&) -> std::string {
        return type == TarvelAds::TA_GET_FIREBASE_OLPARAMS
                   ? R"({"banner":true,"minNgsTim":30,"rankScope":1,"unknownKey":"x","gameExtraLevel":2})"
                   : "";
    };
    auto* ads = MakeBridge();
    rt().platform().internetReachable = true;
    Frames(1);
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_SHOW_BANNER), 1);
    EXPECT_EQ(ads->adData.minNgsTim, 30);
    EXPECT_EQ(ads->adData.rankScope, 1);
    EXPECT_EQ(ads->adData.gameExtraLevel, 2);
}

TEST_F(ScheduleTest, AnInvalidDocumentIsLoggedAndTheQueryGoesOn) {
    std::string answer = "{busyAd: yes";
    auto& bridge = Bridge();
    bridge.ads = [&](int32_t type, const std::string&) {
        return type == TarvelAds::TA_GET_FIREBASE_OLPARAMS ? answer : "";
    };
    auto* ads = MakeBridge();
    rt().platform().internetReachable = true;
    for (const char* bad : {"{busyAd: yes", "[1,2]", "42", R"({"busyAd":"yes"})", R"({"ngsTim":"soon"})"}) {
        answer = bad;
        engine::LogCapture log;
        ads->checkTime = 0;
        Frames(1);
        EXPECT_TRUE(log.Contains("online ad configuration")) << bad;
        EXPECT_FALSE(ads->busyAdCheck) << bad;
        EXPECT_FALSE(ads->adData.busyAd) << bad;
        EXPECT_TRUE(ads->adData.isReview) << bad;  // still the record made at creation
    }
    int before = BridgeLog::Count("ads", TarvelAds::TA_GET_FIREBASE_OLPARAMS);
    answer = R"({"busyAd":true})";
    Frames(60 * 5 + 5);
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_GET_FIREBASE_OLPARAMS), before + 1);
    EXPECT_TRUE(ads->adData.busyAd);
}

TEST_F(IosScheduleTest, QueryUsesTheIosCommand) {
    MakeBridge();
    rt().platform().internetReachable = true;
    Frames(1);
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_GET_UM_OLPARAMS), 1);
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_GET_FIREBASE_OLPARAMS), 0);
}

TEST_F(ScheduleTest, EventsTravelOnTheAdBridge) {
    TarvelAdsInstance::SendPassEvent(4096);
    TarvelAdsInstance::SendThemeEvent(1);
    const auto& log = BridgeLog::Entries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].type, TarvelAds::PassEventCommand);
    EXPECT_EQ(log[0].msg, R"({"event":"pass","num":4096})");
    EXPECT_EQ(log[1].type, TarvelAds::ThemeEventCommand);
    EXPECT_EQ(log[1].msg, "theme1");
}
