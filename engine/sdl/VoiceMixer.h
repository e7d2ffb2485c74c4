// The voices that sound at once, each on a channel of its own, added into the device's buffer.
// Samples are in the device's format already (converted once, when a clip is first played), so
// a buffer costs one SDL_MixAudioFormat per voice playing. Not locked: the device's thread calls
// Mix with SDL's lock of the device held, and the owner takes that lock for everything else.
#pragma once
#include <cstdint>
#include <vector>

namespace engine::sdl {

class VoiceMixer {
  public:
    // Every voice ends; channels free channels for samples in format (an SDL_AudioFormat), whose
    // silence is the byte silence.
    void Reset(int channels, uint16_t format, uint8_t silence);
    int channels() const { return static_cast<int>(voices_.size()); }

    // Starts bytes of samples (kept by the caller while the voice plays) at volume (0 to 1) on
    // the first free channel: its index, or -1 when every channel is busy.
    int Start(const uint8_t* samples, uint32_t bytes, float volume);
    // A paused voice keeps its channel and counts as playing.
    bool Playing(int channel) const;
    int PlayingCount() const;
    void Halt(int channel);
    void HaltAll();
    void Pause(int channel);
    void Resume(int channel);

    // Fills stream with the sum of the voices not paused, each moved on by what it gave; a voice
    // at its end frees its channel.
    void Mix(uint8_t* stream, int len);

  private:
    struct Voice {
        const uint8_t* samples = nullptr;  // nullptr: the channel is free
        uint32_t bytes = 0;
        uint32_t at = 0;
        int volume = 0;  // 0 to SDL_MIX_MAXVOLUME
        bool paused = false;
    };
    Voice* At(int channel);
    std::vector<Voice> voices_;
    uint16_t format_ = 0;
    uint8_t silence_ = 0;
};

}  // namespace engine::sdl
