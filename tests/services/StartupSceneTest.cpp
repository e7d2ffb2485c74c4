#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "TestOptions.h"
#include "board/RegisterBoardComponents.h"
#include "persistence/GameUser.h"
#include "persistence/PersistenceComponents.h"
#include "screens/RegisterScreensComponents.h"
#include "screens/UIManager.h"
#include "services/DesktopBridgePlatform.h"
#include "services/RegisterServicesComponents.h"
#include "services/ads/AdmobController.h"
#include "services/ads/AdmobRewardController.h"
#include "services/ads/AdsInitScript.h"
#include "services/ads/TarvelAdsInstance.h"
#include "services/ads/TarvelNativeInstance.h"

// What a desktop start does: the locale set, the main scene (which holds the services), and two
// seconds of frames.
TEST(StartupScene, EveryServiceIsUpAfterTwoSecondsInFrench) {
    RegisterBoardComponents();
    RegisterScreensComponents();
    RegisterServicesComponents();
    RegisterPersistenceComponents();
    engine::Runtime r{TestOptions()};
    // Set after the runtime is built, since a new runtime starts service values afresh, and before
    // the scene brings in the services that read the language.
    com::tarvel::DesktopBridgePlatform::SetDesktopLocale("fr");
    ASSERT_NE(r.tree().Instantiate("scenes/main"), nullptr);
    // 120 steps of 1/60 give two seconds of game time.
    for (int i = 0; i < 120; ++i) r.RunFrame(1.0f / 60);

    EXPECT_TRUE(InitScript::alreadyInited);
    EXPECT_EQ(Localization::instance->curIndex, Localization::FR);
    EXPECT_EQ(Localization::instance->getLocalString("txtStart", ""), "Jouer");
    EXPECT_FALSE(AudioSystem::allMusic->empty());
    EXPECT_NE(AudioSystem::instance->sfxGo.get(), nullptr);
    ASSERT_NE(TarvelAdsInstance::Instance(), nullptr);
    ASSERT_NE(TarvelNativeInstance::Instance(), nullptr);
    // ASSERT rather than EXPECT, because the next line dereferences this pointer.
    ASSERT_NE(UIManager::selfInstance, nullptr);
    EXPECT_EQ(UIManager::selfInstance->TAinstance, TarvelAdsInstance::Instance());
    ASSERT_NE(AdsInitScript::_instance, nullptr);
    ASSERT_NE(Base::_instance, nullptr);
    EXPECT_TRUE(Base::_instance->IsRewardReady());  // the desktop stand-in
    ASSERT_NE(AdmobController::instance, nullptr);
    EXPECT_FALSE(AdmobController::instance->isBannerSummaryVisible);
    ASSERT_NE(AdmobRewardController::instance, nullptr);
    EXPECT_TRUE(AdmobRewardController::instance->IsRewardedVideoLoaded());
    // The default of 0 makes a key that was never written fail here.
    EXPECT_EQ(r.prefs().GetInt("AdmobInit", 0), 1);
}
