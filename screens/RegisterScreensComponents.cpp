#include "screens/RegisterScreensComponents.h"

#include "engine/Tree.h"
#include "screens/GamePanel.h"
#include "screens/UIManager.h"

void RegisterScreensComponents() {
    engine::Tree::RegisterComponent<UIManager>("UIManager");
    engine::Tree::RegisterComponent<GamePanel>("GamePanel");
}
