// Time, path and seeded-number helpers shared across the game.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "engine/base/Random.h"
#include "engine/core/Slots.h"

class utils {
  public:
    // Whole seconds since 1970-01-01 00:00:00 UTC, truncated toward zero (64 bits: 32 run out in
    // January 2038). A clock that is not a number reads as 0.
    static int64_t CurrentSeconds();
    // a + b, held at the ends of the 64-bit range instead of wrapping (scores and merge sums).
    static int64_t AddSaturated(int64_t a, int64_t b) {
        int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
        return sum;
    }
    // Folder where the game writes files: the persistent data folder on phones; elsewhere the
    // data folder followed by path, or by "/CacheData" when path is empty.
    static std::string GetWritablePath(const std::string& path);

    // Seeds the source of distinct numbers; must run before getRandomBySeed.
    static void setRandomSeed(int32_t send);
    // A number in [23, 16777215) not returned since the last setRandomSeed.
    static int32_t getRandomBySeed();

    // Re-seeds the engine's random generator; -1 asks for a fresh seed (FreshSeed).
    static void UpdateRandomState(int seed);
    // A fresh seed: |hash of a fresh unique id| + (clock ticks mod 1000000) / 100.
    static uint32_t FreshSeed();
    // Replaces where fresh seeds come from, for tests that replay whole games; empty = FreshSeed's own.
    static void SetSeedSource(std::function<uint32_t()> source);

    // Replaces the wall clock (seconds since the epoch, UTC) for tests; empty = the system clock.
    static void SetClockSource(std::function<double()> source);

    // Kept per runtime.
    static inline engine::PerRuntime<int32_t, struct RandomSendKey> randomSend{0};
    static inline engine::PerRuntime<std::optional<engine::Random>, struct NowRandKey> nowRand;
    static inline engine::PerRuntime<std::set<int32_t>, struct AlreadyUseKey> alreadyUse;

  private:
    static double NowSeconds();
    static inline engine::PerRuntime<std::function<double()>, struct WallClockKey> clockSource_;
    static inline engine::PerRuntime<std::function<uint32_t()>, struct SeedSourceKey> seedSource_;
};
