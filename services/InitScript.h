// One-time start-up of the game's services, and a few process-wide values.
#pragma once
#include <cstdint>

class InitScript {
  public:
    // The player record's current version.
    static inline int32_t version = 2;
    // Whether the leaderboard login counts as done (true on iOS from start-up).
    static inline bool isLoginGameCenter = false;
    // Set by the first InitAll; later calls return at once.
    static inline bool alreadyInited = false;

    // Single touch, 60 fps, fresh random seed, guarded store, localisation, sound, player record
    // and the leaderboard login flag, in that order. Runs once per process.
    static void InitAll();
};
