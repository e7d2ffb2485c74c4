#include "services/AdmobController.h"

#include "engine/Runtime.h"
#include "engine/ads/AdSdks.h"
#include "services/AdsInitScript.h"

namespace {
// The ad start-up component on "InitObject", or the registered one.
AdsInitScript* StartupComponent(engine::Tree& tree) {
    if (engine::Node* n = tree.root().FindDeep("InitObject"))
        if (auto* s = n->GetComponent<AdsInitScript>()) return s;
    return AdsInitScript::_instance;
}
}  // namespace

void AdmobController::OnCreate() { instance = this; }

AdmobController::~AdmobController() {
    if (instance == this) instance = nullptr;
}

void AdmobController::OnStart() {
    auto& r = engine::rt();
    engine::MobileAdsSdk& sdk = engine::AdSdks::mobile();
    AdsInitScript* init = StartupComponent(tree());
    if (r.prefs().GetInt("AdmobInit", 0) != 1) {
        if (init) appId = init->appId;
        if (r.platform().kind == engine::PlatformKind::IOS) sdk.SetiOSAppPauseOnBackground(true);
        sdk.Initialize(appId, [] {
            if (engine::Runtime::HasCurrent()) engine::rt().prefs().SetInt("AdmobInit", 1);
        });
    }
    if (init) {
        adUnitIdBanner = init->adUnitIdBanner;
        adUnitIdInsterstitial = init->adUnitIdInsterstitial;
    }
    bannerView = sdk.CreateBanner(adUnitIdBanner, engine::BannerPosition::Bottom);
    closedSub_ = sdk.onInterstitialClosed.Add([](engine::AdHandle closed) {
        if (!instance) return;
        engine::AdSdks::mobile().DestroyInterstitial(closed);
        // A new one was already requested when a newer interstitial replaced the closed one.
        if (closed == instance->interstitialAd) instance->RequestInterstitial();
    });
    RequestInterstitial();
    HideBannerSummary();
}

void AdmobController::RequestInterstitial() {
    engine::MobileAdsSdk& sdk = engine::AdSdks::mobile();
    interstitialAd = sdk.CreateInterstitial(adUnitIdInsterstitial);
    sdk.LoadInterstitial(interstitialAd);
}

void AdmobController::ShowInterstitial() {
    engine::MobileAdsSdk& sdk = engine::AdSdks::mobile();
    if (sdk.IsInterstitialLoaded(interstitialAd)) sdk.ShowInterstitial(interstitialAd);
    RequestInterstitial();
}

void AdmobController::ShowBannerSummary() {
    engine::AdSdks::mobile().ShowBanner(bannerView);
    isBannerSummaryVisible = true;
}

void AdmobController::HideBannerSummary() {
    engine::AdSdks::mobile().HideBanner(bannerView);
    isBannerSummaryVisible = false;
}
