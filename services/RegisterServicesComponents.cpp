/*
 * Binds each service component type to the name under which the engine's Tree knows it. The
 * strings are separate from the C++ class names, so renaming a class does not change them, while
 * changing a string affects the templates and scenes that use it.
 */
#include "services/RegisterServicesComponents.h"

#include "engine/Tree.h"
#include "services/AdmobController.h"
#include "services/AdmobRewardController.h"
#include "services/AdsInitScript.h"
#include "services/Base.h"
#include "services/TarvelAdsInstance.h"
#include "services/TarvelNativeInstance.h"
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
