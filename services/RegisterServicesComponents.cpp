#include "services/RegisterServicesComponents.h"

#include "engine/core/Tree.h"
#include "services/Base.h"
#include "services/ads/AdmobController.h"
#include "services/ads/AdmobRewardController.h"
#include "services/ads/AdsInitScript.h"
#include "services/ads/TarvelAdsInstance.h"
#include "services/ads/TarvelNativeInstance.h"
#include "services/sfxCtrl.h"

void RegisterServicesComponents() {
    using engine::Tree;
    Tree::RegisterComponent<com::tarvel::TarvelAdsInstance>("TarvelAdsInstance");
    Tree::RegisterComponent<com::tarvel::TarvelNativeInstance>("TarvelNativeInstance");
    Tree::RegisterComponent<AdsInitScript>("AdsInitScript");
    Tree::RegisterComponent<Base>("Base");
    Tree::RegisterComponent<AdmobController>("AdmobController");
    Tree::RegisterComponent<AdmobRewardController>("AdmobRewardController");
    Tree::RegisterComponent<sfxCtrl>("sfxCtrl");
}
