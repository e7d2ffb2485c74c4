#include "services/ads/AdmobController.h"

#include "engine/core/Runtime.h"
#include "services/ads/AdSdks.h"

namespace {
// The ad start-up component on "InitObject", or the one handed in.
AdsInitScript* StartupComponent(engine::Tree& tree, AdsInitScript* given) {
    if (engine::Node* n = tree.root().FindDeep("InitObject"))
        if (auto* s = n->GetComponent<AdsInitScript>()) return s;
    return given;
}
}  // namespace

void AdmobController::OnCreate() { instance.Register(this); }

void AdmobController::OnBeforeFirstFrame() {
    auto& r = engine::rt();
    ads::MobileAdsSdk& sdk = ads::AdSdks::mobile();
    AdsInitScript* init = StartupComponent(tree(), startup);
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
    bannerView = sdk.CreateBanner(adUnitIdBanner, ads::BannerPosition::Bottom);
    closedSub_ = sdk.onInterstitialClosed.Add([](ads::AdHandle closed) {
        if (!instance) return;
        ads::AdSdks::mobile().DestroyInterstitial(closed);
        // A new one was already requested when a newer interstitial replaced the closed one.
        if (closed == instance->interstitialAd) instance->RequestInterstitial();
    });
    RequestInterstitial();
    HideBannerSummary();
}

void AdmobController::RequestInterstitial() {
    ads::MobileAdsSdk& sdk = ads::AdSdks::mobile();
    interstitialAd = sdk.CreateInterstitial(adUnitIdInsterstitial);
    sdk.LoadInterstitial(interstitialAd);
}

void AdmobController::ShowInterstitial() {
    ads::MobileAdsSdk& sdk = ads::AdSdks::mobile();
    if (sdk.IsInterstitialLoaded(interstitialAd)) sdk.ShowInterstitial(interstitialAd);
    RequestInterstitial();
}

void AdmobController::ShowBannerSummary() {
    ads::AdSdks::mobile().ShowBanner(bannerView);
    isBannerSummaryVisible = true;
}

void AdmobController::HideBannerSummary() {
    ads::AdSdks::mobile().HideBanner(bannerView);
    isBannerSummaryVisible = false;
}
