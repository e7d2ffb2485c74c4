#include "screens/ScreenNeeds.h"

#include "screens/MenuPanel.h"
#include "screens/UIManager.h"

// Made here, where the classes are complete.
engine::Needs<UIManager>::Needs(Component* owner) : LateNeed(owner) {}
engine::Needs<MenuPanel>::Needs(Component* owner) : LateNeed(owner) {}
