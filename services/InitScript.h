// One-time start-up of the game's services, and a few process-wide values.
#pragma once
#include <cstdint>

#include "engine/core/Slots.h"
#include "persistence/GameUser.h"

class InitScript {
  public:
    // The player record's current version.
    static constexpr int32_t version = GameUser::kVersion;
    // Whether the leaderboard login counts as done (true on iOS from start-up).
    static inline engine::PerRuntime<bool, struct LoginGameCenterKey> isLoginGameCenter{false};
    // Set by the first InitAll of the runtime; later calls return at once.
    static inline engine::PerRuntime<bool, struct AlreadyInitedKey> alreadyInited{false};

    // Single touch, 60 fps, fresh random seed, guarded store, localisation, sound, player record
    // and the leaderboard login flag, in that order. Runs once per runtime (a process has one).
    static void InitAll();
};
