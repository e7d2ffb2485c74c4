#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/base/Log.h"
#include "services/ads/AdData.h"
#include "services/ads/TarvelAdsInstance.h"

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

namespace {
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

std::string DocumentWith(const std::string& key, const std::string& number) {
    return R"({"busyAd":true,")" + key + "\":" + number + "}";
}
}  // namespace

// A number that does not fit its field is treated like a value of the wrong type: the record in
// force stays, the failure is logged and the poll asks again.
TEST_F(ScheduleTest, ANumberOutsideItsFieldIsRejectedLikeAWrongType) {
    struct Case {
        const char* key;
        std::string number;
    };
    const std::vector<Case> cases = {
        {"ngsTim", "1e300"},                                   // far beyond any integer
        {"ngsTim", "4294967296000"},                           // would wrap to 0 in 32 bits
        {"minNgsTim", "-5"},                                   // a negative interval
        {"ngsTim", "2.5"},                                     // not a whole number
        {"ngsCount", std::to_string(kInt32Max + 1)},           // one past the largest int32
        {"gameAdLevel", std::to_string(kInt32Min - 1)},        // one below the smallest int32
        {"gameStartTipDeltaTime", std::to_string(kInt32Min)},  // fits int32 but is negative
        {"rankScope", "-1"},                                   // no negative leaderboard period
        {"gameExtraLevel", "0.5"},                             // levels must be whole too
        {"reviewTim", "18446744073709551615"},                 // the largest unsigned 64-bit
    };
    std::string answer;
    auto& bridge = Bridge();
    bridge.ads = [&](int32_t type, const std::string&) {
        return type == TarvelAds::TA_GET_FIREBASE_OLPARAMS ? answer : "";
    };
    auto* ads = MakeBridge();
    const nlohmann::json atCreation = ads->adData.ToJson();
    rt().platform().internetReachable = true;
    for (const Case& c : cases) {
        answer = DocumentWith(c.key, c.number);
        engine::LogCapture log;
        ads->checkTime = 0;
        Frames(1);
        EXPECT_TRUE(log.Contains("online ad configuration")) << answer;
        EXPECT_FALSE(ads->busyAdCheck) << answer;
        EXPECT_FALSE(ads->adData.busyAd) << answer;
        EXPECT_TRUE(ads->adData.isReview) << answer;  // still the record made at creation
        EXPECT_EQ(ads->adData.ToJson(), atCreation) << answer;
    }
    // The next poll takes a document whose numbers all fit, the extremes included.
    int before = BridgeLog::Count("ads", TarvelAds::TA_GET_FIREBASE_OLPARAMS);
    answer = R"({"busyAd":true,"ngsTim":)" + std::to_string(kInt32Max) + R"(,"gameAdLevel":)" +
             std::to_string(kInt32Min) + R"(,"minNgsTim":3.0,"ngsCount":0})";
    Frames(60 * 5 + 5);
    EXPECT_EQ(BridgeLog::Count("ads", TarvelAds::TA_GET_FIREBASE_OLPARAMS), before + 1);
    ASSERT_TRUE(ads->busyAdCheck);
    EXPECT_TRUE(ads->adData.busyAd);
    EXPECT_EQ(ads->adData.ngsTim, kInt32Max);
    EXPECT_EQ(ads->adData.gameAdLevel, kInt32Min);
    EXPECT_EQ(ads->adData.minNgsTim, 3);
    EXPECT_EQ(ads->adData.ngsCount, 0);
}

// Every integer field against every kind of number: it is taken exactly when it is whole, fits
// int32 and, for times, intervals, counts and the leaderboard period, is not negative.
TEST(AdDataParse, EachIntegerFieldTakesOnlyWholeNumbersInItsRange) {
    struct Field {
        const char* key;
        bool mayBeNegative;
    };
    const std::vector<Field> fields = {
        {"reviewTim", false},
        {"ngsCount", false},
        {"minNgsTim", false},
        {"ngsTim", false},
        {"rankScope", false},
        {"gameAdLevel", true},
        {"randomPauseAd", true},
        {"gameExtraLevel", true},
        {"gameStartTipDeltaTime", false},
        {"gameAddTipDeltaTime", false},
        {"gameMaxTipDeltaTime", false},
    };
    struct Number {
        std::string text;
        std::optional<int64_t> whole;  // its value when it is a whole number inside int32
    };
    const std::vector<Number> numbers = {
        {"0", 0},
        {"-0.0", 0},
        {"3.0", 3},
        {"1e2", 100},
        {"-1", -1},
        {"-5", -5},
        {std::to_string(kInt32Max), kInt32Max},
        {std::to_string(kInt32Max) + ".0", kInt32Max},
        {std::to_string(kInt32Min), kInt32Min},
        {std::to_string(kInt32Min) + ".0", kInt32Min},
        {std::to_string(kInt32Max + 1), std::nullopt},
        {std::to_string(kInt32Min - 1), std::nullopt},
        {std::to_string(kInt32Max) + ".5", std::nullopt},
        {"4294967296000", std::nullopt},
        {"-4294967296000", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"1e300", std::nullopt},
        {"-1e300", std::nullopt},
        {"2.5", std::nullopt},
        {"-2.5", std::nullopt},
        {"1e-300", std::nullopt},
    };
    for (const Field& f : fields) {
        for (const Number& n : numbers) {
            const std::string text = std::string(R"({")") + f.key + "\":" + n.text + "}";
            const bool fits = n.whole && (f.mayBeNegative || *n.whole >= 0);
            auto parsed = AdData::Parse(text);
            ASSERT_EQ(parsed.has_value(), fits) << text;
            if (!fits) continue;
            nlohmann::json expected = AdData{}.ToJson();
            expected.at(f.key) = *n.whole;
            EXPECT_EQ(parsed->ToJson(), expected) << text;
        }
    }
    // Every integer field of the record has its rule in the table above.
    const nlohmann::json defaults = AdData{}.ToJson();
    for (const auto& item : defaults.items()) {
        if (!item.value().is_number_integer()) continue;
        bool listed = false;
        for (const Field& f : fields) listed = listed || item.key() == f.key;
        EXPECT_TRUE(listed) << item.key();
    }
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
