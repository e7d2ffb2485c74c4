// Sound effects on SDL's own audio device, mixed by us (VoiceMixer) on channels of their own so
// that effects overlap. A WAV clip is read by SDL's loader and converted once to the device's
// format when it is first played (its length comes from its header), into a buffer of exactly
// its samples; other files are decoded when loaded.
//
// The game starts silent: StartLoading (called after the first frame) starts SDL's audio and
// opens the device on a worker thread, and Update finishes that when it is done. Meanwhile plays
// wait and start when the device opens, unless they were asked for more than staleSeconds before
// (an effect that late no longer goes with what it was for). Without a device the game stays
// silent, with one log line.
//
// After restAfterQuietSeconds with no voice on a channel the device rests (is closed): its thread
// would otherwise wake at the buffer rate all the while a still screen shows. The next play waits
// while a worker thread opens it again, and starts when it is open; the decoded clips are kept.
#pragma once
#include <SDL_audio.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/sdl/VoiceMixer.h"

namespace engine::sdl {

class SdlAudio : public Audio {
  public:
    struct Options {
        int channels = 32;
        // The output device by SDL's name for it; empty: the system's default (or the one
        // SDL_AUDIO_DEVICE_NAME names).
        std::string device;
        double staleSeconds = 1.0;
        // Quiet this long, the device closes until the next play; 0 or less: never.
        double restAfterQuietSeconds = 5.0;
        // Milliseconds of the clock that times the waiting plays and the quiet (default: SDL's
        // ticks); tests give one of their own, so that a slow machine cannot move the edges.
        std::function<uint64_t()> clockMs;
    };
    // Silent until StartLoading and Update have made the device ready; nothing is opened yet.
    static std::unique_ptr<SdlAudio> Create(Options options);
    // Opens the device at once (SDL's audio subsystem is started if it is not). nullptr, with
    // the reason in err, when that fails.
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

    // Starts SDL's audio and opens the device on a worker thread; once only.
    void StartLoading();
    bool loadingStarted() const { return loadStarted_; }
    // On the main thread, every frame: once the device has opened (unless suspended), starts
    // the plays that waited. True once that has happened (or failed). Later calls rest the
    // device after a quiet spell and finish its opening again.
    bool Update();
    // The device was opened at least once: sound can be heard.
    bool ready() const { return everOpened_; }
    // There is no device: nothing will be heard.
    bool silent() const { return silent_; }

    // Closes the sound device (its thread wakes every few milliseconds even in silence) while
    // the window is away; voices end, waiting plays included. Play does nothing until Wake
    // opens it again.
    void Suspend();
    bool Wake();
    bool suspended() const { return suspended_; }
    // Closed after a quiet spell, to open again at the next play (opening, while that runs).
    bool resting() const { return resting_; }

    struct DeviceFormat {
        int frequency = 0;
        uint16_t format = 0;
        int channels = 0;
    };
    // The open device's format; nothing while it is closed.
    std::optional<DeviceFormat> deviceFormat() const;

    int channels() const { return static_cast<int>(channelVoice_.size()); }
    // Voices playing, and waiting ones that are not paused.
    int PlayingCount() const;
    int waitingCount() const { return static_cast<int>(waiting_.size()); }
    // Clips decoded so far, and the bytes of their samples.
    int decodedCount() const;
    size_t decodedBytes() const;

  private:
    uint64_t NowMs() const;
    explicit SdlAudio(Options options) : options_(std::move(options)) {}
    struct Clip {
        std::string path;
        uint8_t* samples = nullptr;  // in the device's format; nullptr until first played
        uint32_t bytes = 0;
        float length = 0;
        bool broken = false;  // could not be decoded: not tried again
    };
    // A play asked for before the device was ready.
    struct Waiting {
        VoiceId voice;
        ClipId clip;
        float volume;
        uint64_t askedMs;
        bool paused;
    };
    // An opening of the device, on a worker thread or here.
    struct Opened {
        SDL_AudioDeviceID device = 0;  // 0: it failed
        SDL_AudioSpec spec{};
        std::string error;
    };
    // Holds off the device's thread while the voices change.
    class DeviceLock;
    static void Fill(void* self, Uint8* stream, int len);
    static bool StartSubsystem(std::string* err);
    Opened OpenNow();
    // The clip's samples in the device's format, in a buffer of their exact size.
    bool Decode(Clip& c);
    bool OpenDevice(std::string* err);
    // The device has just opened: its format, channels for our voices, and it starts.
    void DeviceOpened(const Opened& o);
    // Closes the device; an opening under way is waited for first.
    void CloseDevice();
    void FreeSamples();
    // Starts the plays that waited, save those asked for too long ago.
    void StartWaiting();
    void RestIfQuiet();
    void StartOpening();
    void FinishOpening();
    void GoSilent(const std::string& why);
    int StartVoice(Clip& c, float volume, VoiceId id);
    Waiting* FindWaiting(VoiceId voice);
    // Pause and Resume: the voice waiting or on its channel.
    void SetPaused(VoiceId voice, bool paused);

    Options options_;
    bool loadStarted_ = false;
    bool loaded_ = false;  // the audio started, and its first opening is over (or put off)
    bool silent_ = false;
    bool open_ = false;        // the device is open
    bool everOpened_ = false;  // it has been, so the decoded samples have a format
    bool suspended_ = false;
    bool resting_ = false;
    bool reopenFailed_ = false;  // the last opening again failed (said once, tried at each play)
    std::optional<uint64_t> quietSinceMs_;
    std::future<Opened> opening_;
    SDL_AudioDeviceID device_ = 0;
    VoiceMixer mixer_;
    std::vector<Clip> clips_;
    std::vector<VoiceId> channelVoice_;  // the voice each channel plays (or last played)
    std::deque<Waiting> waiting_;
    VoiceId nextVoice_ = 0;
    int frequency_ = 0, outChannels_ = 0, bytesPerSample_ = 0;
    uint16_t format_ = 0;
};

}  // namespace engine::sdl
