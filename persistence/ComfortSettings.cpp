#include "persistence/ComfortSettings.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"

int32_t ComfortSettings::Volume() {
    const auto& prefs = engine::rt().prefs();
    const int32_t stored = prefs.GetInt(VolumeKey, kDefaultVolume);
    const int32_t kept = std::clamp(stored, 0, 100);
    if (kept != stored)
        engine::LogWarning("stored effects volume out of 0..100 reads as " + std::to_string(kept));
    return kept;
}

void ComfortSettings::SetVolume(int32_t percent) {
    engine::rt().prefs().SetInt(VolumeKey, std::clamp(percent, 0, 100));
}

int32_t ComfortSettings::Stepped(int32_t percent, int steps) {
    // From a value between two marks a step lands on the next mark that way.
    const int32_t below = (std::clamp(percent, 0, 100) / kVolumeStep) * kVolumeStep;
    int32_t base = below;
    if (steps < 0 && below != percent) base += kVolumeStep;
    return std::clamp(base + steps * kVolumeStep, 0, 100);
}

bool ComfortSettings::Flag(const char* key) { return engine::rt().prefs().GetString(key, "false") == "true"; }

void ComfortSettings::SetFlag(const char* key, bool on) {
    engine::rt().prefs().SetString(key, on ? "true" : "false");
}
