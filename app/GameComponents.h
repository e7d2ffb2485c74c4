// Every component type the game's scenes name, registered by each library.
#pragma once
#include "board/RegisterBoardComponents.h"
#include "persistence/PersistenceComponents.h"
#include "screens/RegisterScreensComponents.h"
#include "services/RegisterServicesComponents.h"

inline void RegisterGameComponents() {
    RegisterBoardComponents();
    RegisterScreensComponents();
    RegisterServicesComponents();
    RegisterPersistenceComponents();
}
