// Arbitrary bytes as the online ad configuration "zumbri_data", answered by the bridge to the ad
// bridge object's poll. Nothing may crash; a document the parser accepts is the record in force
// afterwards (and reads back the same from its own JSON), anything else leaves the record as it
// was and the poll asks again; the interstitial schedule then runs on the record in force.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "app/GameComponents.h"
#include "services/BridgeLog.h"
#include "services/BridgePlatform.h"
#include "services/ads/AdData.h"
#include "services/ads/TarvelAds.h"
#include "services/ads/TarvelAdsInstance.h"

namespace {

using com::tarvel::TarvelAds;

// The platform side: the online configuration is the fuzzer's input, every other command is
// answered with the empty text, like the shipped null side.
class InputBridge : public com::tarvel::BridgePlatform {
  public:
    std::string text;
    std::string InvokeAds(int32_t type, const std::string& msg) override {
        return type == TarvelAds::OnlineParamsCommand() && msg == TarvelAds::OnlineParamsKey ? text : "";
    }
    std::string InvokeNative(int32_t, const std::string&) override { return ""; }
};

struct Setup {
    engine::Runtime* rt = nullptr;
    InputBridge* bridge = nullptr;
    TarvelAdsInstance* ads = nullptr;
};

Setup& Get() {
    static Setup s = [] {
        fuzz::Quiet();
        RegisterGameComponents();
        Setup made;
        made.rt = new engine::Runtime(fuzz::Options());
        fuzz::FixTimeAndSeeds();
        made.rt->platform().internetReachable = true;
        auto side = std::make_unique<InputBridge>();
        made.bridge = side.get();
        com::tarvel::BridgePlatform::Install(std::move(side));
        engine::Node* n = made.rt->tree().InstantiateJson(
            nlohmann::json{{"name", "TarvelAds"}, {"components", {{{"type", "TarvelAdsInstance"}}}}});
        made.ads = n ? n->GetComponent<TarvelAdsInstance>() : nullptr;
        fuzz::Require(made.ads != nullptr);
        return made;
    }();
    return s;
}

bool Same(const AdData& a, const AdData& b) { return a.ToJson() == b.ToJson(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& s = Get();
    engine::Runtime& rt = *s.rt;
    TarvelAdsInstance& ads = *s.ads;
    // Every input on the same day and second, so one that failed replays alone.
    fuzz::FixTimeAndSeeds();
    s.bridge->text.assign(reinterpret_cast<const char*>(data), size);
    com::tarvel::BridgeLog::Clear();
    ads.adData = AdData{};
    ads.busyAdCheck = false;
    ads.checkTime = 0;

    const std::optional<AdData> parsed = AdData::Parse(s.bridge->text);
    rt.RunFrame(1.0f / 60);  // the poll is due on this frame
    fuzz::Require(com::tarvel::BridgeLog::Count("ads", TarvelAds::OnlineParamsCommand()) == 1);
    if (parsed) {
        fuzz::Require(ads.busyAdCheck && Same(ads.adData, *parsed));
        const std::optional<AdData> again = AdData::Parse(parsed->ToJson().dump());
        fuzz::Require(again.has_value() && Same(*again, *parsed));
    } else {
        fuzz::Require(!ads.busyAdCheck && Same(ads.adData, AdData{}));
        // Not taken: the next poll asks again after the interval.
        rt.RunFrame(TarvelAdsInstance::kCheckInterval);
        fuzz::Require(com::tarvel::BridgeLog::Count("ads", TarvelAds::OnlineParamsCommand()) == 2);
    }

    // The schedule on the record in force: a forced and a regular request, each after a wait.
    ads.ResetNgsCount();
    for (int i = 0; i < 4; ++i) {
        rt.RunFrame(i * 45.0f);
        const int32_t before = ads.ngsCount;
        const bool shown = ads.ShowNGS(i % 2 == 1);
        fuzz::Require(shown ? ads.ngsCount == ads.adData.ngsCount : ads.ngsCount == before - 1);
    }
    return 0;
}
