#include "screens/RegisterScreensComponents.h"

#include "engine/core/Tree.h"
#include "screens/BkgPanel.h"
#include "screens/ComfortPanel.h"
#include "screens/ControlsSheet.h"
#include "screens/ConfirmPopup.h"
#include "screens/GamePanel.h"
#include "screens/InheritClickEventTrigger.h"
#include "screens/KeyBoardListener.h"
#include "screens/ListView.h"
#include "screens/LoadingPanel.h"
#include "screens/MenuPanel.h"
#include "screens/NoticeBar.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/PopupController.h"
#include "screens/RatePanel.h"
#include "screens/RevivePanel.h"
#include "screens/RewardPopup.h"
#include "screens/ScorePanel.h"
#include "screens/SettingPanel.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"

void RegisterScreensComponents() {
    engine::Tree::RegisterComponent<UIManager>("UIManager");
    engine::Tree::RegisterComponent<GamePanel>("GamePanel");
    engine::Tree::RegisterComponent<RevivePanel>("RevivePanel");
    engine::Tree::RegisterComponent<PassPanel>("PassPanel");
    engine::Tree::RegisterComponent<KeyBoardListener>("KeyBoardListener");
    engine::Tree::RegisterComponent<MenuPanel>("MenuPanel");
    engine::Tree::RegisterComponent<PausePanel>("PausePanel");
    engine::Tree::RegisterComponent<SettingPanel>("SettingPanel");
    engine::Tree::RegisterComponent<LoadingPanel>("LoadingPanel");
    engine::Tree::RegisterComponent<InheritClickEventTrigger>("InheritClickEventTrigger");
    engine::Tree::RegisterComponent<PopupController>("PopupController");
    engine::Tree::RegisterComponent<ComfortPanel>("ComfortPanel");
    engine::Tree::RegisterComponent<ControlsSheet>("ControlsSheet");
    engine::Tree::RegisterComponent<ListView>("ListView");
    engine::Tree::RegisterComponent<RatePanel>("RatePanel");
    engine::Tree::RegisterComponent<RewardPopup>("RewardPopup");
    engine::Tree::RegisterComponent<ConfirmPopup>("ConfirmPopup");
    engine::Tree::RegisterComponent<TopPanel>("TopPanel");
    engine::Tree::RegisterComponent<BkgPanel>("BkgPanel");
    engine::Tree::RegisterComponent<ScorePanel>("ScorePanel");
    engine::Tree::RegisterComponent<NoticeBar>("NoticeBar");
}
