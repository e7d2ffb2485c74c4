// Registers the persistence component types that scenes name: RewardScriptableObject.
#pragma once

void RegisterPersistenceComponents();
