/*
 * Ties the name "RewardScriptableObject" to its class in the engine's component registry.
 */
#include "persistence/PersistenceComponents.h"

#include "engine/Tree.h"
#include "persistence/RewardScriptableObject.h"

void RegisterPersistenceComponents() {
    engine::Tree::RegisterComponent<RewardScriptableObject>("RewardScriptableObject");
}
