#include "engine/sdl/VoiceMixer.h"

#include <SDL_audio.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::sdl {

void VoiceMixer::Reset(int channels, uint16_t format, uint8_t silence) {
    voices_.assign(static_cast<size_t>(std::max(channels, 0)), Voice{});
    format_ = format;
    silence_ = silence;
}

VoiceMixer::Voice* VoiceMixer::At(int channel) {
    if (channel < 0 || channel >= channels()) return nullptr;
    return &voices_[static_cast<size_t>(channel)];
}

int VoiceMixer::Start(const uint8_t* samples, uint32_t bytes, float volume) {
    if (!samples) return -1;
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.samples; });
    if (free == voices_.end()) return -1;
    free->samples = samples;
    free->bytes = bytes;
    free->at = 0;
    free->volume = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME));
    free->paused = false;
    return static_cast<int>(free - voices_.begin());
}

bool VoiceMixer::Playing(int channel) const {
    return channel >= 0 && channel < channels() && voices_[static_cast<size_t>(channel)].samples;
}

int VoiceMixer::PlayingCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.samples; }));
}

void VoiceMixer::Halt(int channel) {
    if (Voice* v = At(channel)) *v = Voice{};
}

void VoiceMixer::HaltAll() { std::fill(voices_.begin(), voices_.end(), Voice{}); }

void VoiceMixer::Pause(int channel) {
    if (Voice* v = At(channel); v && v->samples) v->paused = true;
}

void VoiceMixer::Resume(int channel) {
    if (Voice* v = At(channel)) v->paused = false;
}

void VoiceMixer::Mix(uint8_t* stream, int len) {
    if (len <= 0) return;
    std::memset(stream, silence_, static_cast<size_t>(len));
    for (Voice& v : voices_) {
        if (!v.samples || v.paused) continue;
        const uint32_t n = std::min(v.bytes - v.at, static_cast<uint32_t>(len));
        // Volume 0 adds nothing, but the voice still runs its course.
        if (v.volume > 0) SDL_MixAudioFormat(stream, v.samples + v.at, format_, n, v.volume);
        v.at += n;
        if (v.at >= v.bytes) v = Voice{};
    }
}

}  // namespace engine::sdl
