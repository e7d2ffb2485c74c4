// The SDL tests run without a display or a sound card: SDL's offscreen video and dummy audio
// drivers, unless the caller chose others.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class HeadlessDrivers : public ::testing::Environment {
  public:
    HeadlessDrivers() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

// Registered while the program loads, before any test (or test listing) runs.
[[maybe_unused]] ::testing::Environment* const kDrivers =
    ::testing::AddGlobalTestEnvironment(new HeadlessDrivers);

}  // namespace
