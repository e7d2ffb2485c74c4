// Time, path and seeded-number helpers shared across the game.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "engine/Random.h"

class utils {
  public:
    // Whole seconds since 1970-01-01 00:00:00 UTC, truncated toward zero.
    static int32_t CurrentSeconds();
    // Folder where the game writes files: the persistent data folder on phones; elsewhere the
    // data folder followed by path, or by "/CacheData" when path is empty.
    static std::string GetWritablePath(const std::string& path);

    // Seeds the source of distinct numbers; must run before getRandomBySeed.
    static void setRandomSeed(int32_t send);
    // A number in [23, 16777215) not returned since the last setRandomSeed.
    static int32_t getRandomBySeed();

    // Replaces the wall clock (seconds since the epoch, UTC) for tests; empty = the system clock.
    static void SetClockSource(std::function<double()> source);

    static inline int32_t randomSend = 0;
    static inline std::optional<engine::Random> nowRand;
    static inline std::set<int32_t> alreadyUse;

  private:
    static double NowSeconds();
    static inline std::function<double()> clockSource_;
};
