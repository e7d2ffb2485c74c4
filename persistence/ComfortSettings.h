// The player's comfort settings: the effects' volume, reduced motion, colour-blind safe tiles and
// bigger text. Plain preferences (a hand edit gains nothing), read and written straight through
// to the store; a stored value out of range or of another form reads as the nearest valid one or
// the default. The sound switch ("sound") keeps its own meaning: with sound off nothing plays
// whatever the volume.
#pragma once
#include <cstdint>

class ComfortSettings {
  public:
    static constexpr const char* VolumeKey = "effectsVolume";  // 0 to 100, in per cent
    static constexpr const char* ReducedMotionKey = "reducedMotion";
    static constexpr const char* SafeColorsKey = "safeColors";
    static constexpr const char* BiggerTextKey = "biggerText";
    static constexpr int32_t kDefaultVolume = 100;
    static constexpr int32_t kVolumeStep = 10;

    // The volume in per cent, kept to 0..100.
    static int32_t Volume();
    // Stores the volume, kept to 0..100.
    static void SetVolume(int32_t percent);
    // The volume moved by steps of kVolumeStep, landing on a multiple of it, kept to 0..100.
    static int32_t Stepped(int32_t percent, int steps);
    // The factor the effects are played with (0 to 1).
    static float VolumeFactor() { return static_cast<float>(Volume()) / 100.0f; }

    static bool ReducedMotion() { return Flag(ReducedMotionKey); }
    static void SetReducedMotion(bool on) { SetFlag(ReducedMotionKey, on); }
    static bool SafeColors() { return Flag(SafeColorsKey); }
    static void SetSafeColors(bool on) { SetFlag(SafeColorsKey, on); }
    static bool BiggerText() { return Flag(BiggerTextKey); }
    static void SetBiggerText(bool on) { SetFlag(BiggerTextKey, on); }

    ComfortSettings() = delete;

  private:
    // On/off settings are the texts "true" and "false"; anything else reads as off.
    static bool Flag(const char* key);
    static void SetFlag(const char* key, bool on);
};
