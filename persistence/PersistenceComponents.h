// Registers the persistence components that scenes name by type ("RewardScriptableObject").
#pragma once

void RegisterPersistenceComponents();
