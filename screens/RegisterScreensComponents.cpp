#include "screens/RegisterScreensComponents.h"

#include "engine/Tree.h"
#include "screens/GamePanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/PassPanel.h"
#include "screens/RevivePanel.h"
#include "screens/UIManager.h"

void RegisterScreensComponents() {
    engine::Tree::RegisterComponent<UIManager>("UIManager");
    engine::Tree::RegisterComponent<GamePanel>("GamePanel");
    engine::Tree::RegisterComponent<RevivePanel>("RevivePanel");
    engine::Tree::RegisterComponent<PassPanel>("PassPanel");
    engine::Tree::RegisterComponent<KeyBoardListener>("KeyBoardListener");
}
