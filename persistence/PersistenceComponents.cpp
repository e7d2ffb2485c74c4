#include "persistence/PersistenceComponents.h"

#include "engine/core/Tree.h"
#include "persistence/RewardScriptableObject.h"

void RegisterPersistenceComponents() {
    engine::Tree::RegisterComponent<RewardScriptableObject>("RewardScriptableObject");
}
