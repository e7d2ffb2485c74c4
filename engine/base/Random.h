// The game's one global random generator (xoshiro128**), fully deterministic from a seed.
#pragma once
#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(uint32_t seed = 1) { InitState(seed); }
    void InitState(uint32_t seed);
    uint32_t NextU32();
    // Uniform integer in [min, max); returns min when max <= min.
    int Range(int min, int max);
    // Uniform float in [min, max] (both ends reachable).
    float Range(float min, float max);
    // Uniform float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

  private:
    uint32_t s_[4]{};
};

}  // namespace engine
