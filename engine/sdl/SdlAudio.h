// Sound effects through SDL_mixer, played on free channels so that effects overlap. A PCM WAV
// clip is decoded when it is first played (its length comes from its header), into a buffer of
// exactly its samples; other files are decoded when loaded.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace engine::sdl {

class SdlAudio : public Audio {
  public:
    // Opens the audio device (SDL's audio subsystem must be initialised). nullptr, with the
    // reason in err, when there is no device to play on.
    static std::unique_ptr<SdlAudio> Open(int channels = 32, std::string* err = nullptr);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    ClipId LoadClip(const std::string& path) override;
    float ClipLength(ClipId clip) const override;
    VoiceId Play(ClipId clip, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;

    // Closes the sound device (its thread wakes every few milliseconds even in silence) while
    // the window is away; voices end. Play does nothing until Wake opens it again.
    void Suspend();
    bool Wake();
    bool suspended() const { return suspended_; }

    int channels() const { return static_cast<int>(channelVoice_.size()); }
    int PlayingCount() const;
    // Clips decoded so far, and the bytes of their samples.
    int decodedCount() const;
    size_t decodedBytes() const;

  private:
    SdlAudio() = default;
    struct Clip {
        std::string path;
        Mix_Chunk* chunk = nullptr;        // nullptr until first played
        unsigned char* samples = nullptr;  // the chunk's samples, ours to free
        float length = 0;
        bool broken = false;  // could not be decoded: not tried again
    };
    // The clip's samples in the device's format, in a buffer of their exact size.
    bool Decode(Clip& c);
    std::vector<Clip> clips_;
    std::vector<VoiceId> channelVoice_;  // the voice each channel plays (or last played)
    bool OpenDevice(std::string* err);
    VoiceId nextVoice_ = 0;
    int channelsWanted_ = 0;
    int frequency_ = 0, outChannels_ = 0, bytesPerSample_ = 0;
    unsigned short format_ = 0;
    bool suspended_ = false;
};

}  // namespace engine::sdl
