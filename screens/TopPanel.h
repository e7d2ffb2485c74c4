// The bar above every screen: the theme button, which cycles the themes and now and then turns
// its icon as a hint until the player has used it, and the random-reward video button.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "engine/core/Single.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "screens/BasePanel.h"
#include "screens/BkgPanel.h"
#include "services/Base.h"
#include "services/ads/AdsInitScript.h"

class TopPanel : public BasePanel {
  public:
    static inline engine::Single<TopPanel> instance;

    engine::Needs<GameUser> user{this};                // the theme, kept with the record
    engine::Needs<BkgPanel> bkg{this};                 // applies the theme
    engine::Needs<MenuPanel> menu{this};               // its logo follows the theme
    engine::Needs<AdsInitScript> rewardAds{this};      // plays the random-reward video
    engine::Needs<Base> videos{this};                  // the random reward drawn, the tip badges
    engine::Needs<RewardScriptableObject> tips{this};  // the tip counts the reward adds to

    // Node with the Animator showing (0) or hiding (1) the theme group.
    engine::Part<engine::Node> themeParentAnim{this, "themeParentAnim", "themeParent"};
    engine::Part<engine::Node> videoParent{this, "videoParent"};  // the video button's group
    // Turned as a hint.
    engine::Part<engine::Node> themeIcon{this, "themeIcon", "themeParent/themeBtn/icon"};
    float waiRotTim = -1;  // seconds to the next hint turn; -1 = none pending
    float rotTim = -1;     // part of the current turn left, 1 down to 0; -1 = not turning

    static constexpr float kFirstHintSeconds = 5;
    static constexpr float kMenuButtonY = 82;  // the buttons' height on every screen but the game

    void OnCreate() override;
    void OnShow() override;
    void OnFrame() override;

    // Shows (true) or hides the theme button's group.
    void SwitchThemeBtn(bool isShow);
    // Places the theme and video groups at this height, keeping their horizontal places.
    void UpdateThemeBtn(float y);
    // The theme button: the next theme, kept with the player record.
    void OnTheme();
    // The video button: a rewarded video that pays 2 or 3 tips of a random kind.
    void OnRandomReward();
    // The reward of a watched random-reward video.
    void GiveRandomReward();
    // With busy ads, an interstitial by the schedule after delayTim seconds.
    void DelayNgs(float delayTim);
    void InvokeAds();

  private:
    engine::Part<engine::Button> themeBtn_{this, "themeBtn", "themeParent/themeBtn"};
    engine::Part<engine::Button> videoBtn_{this, "videoBtn", "videoParent/videoBtn"};
};
