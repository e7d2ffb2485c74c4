// Sound effects through SDL_mixer, played on free channels so that effects overlap. A PCM WAV
// clip is decoded when it is first played (its length comes from its header), into a buffer of
// exactly its samples; other files are decoded when loaded.
//
// The game starts silent: SDL_mixer is loaded at run time (MixerLibrary) on a worker thread once
// StartLoading is called (after the first frame), and Update opens the device when it is there.
// Meanwhile plays wait and start when the device opens, unless they were asked for more than
// staleSeconds before (an effect that late no longer goes with what it was for). Without the
// library the game stays silent, with one log line.
//
// After restAfterQuietSeconds with no voice on a channel the device rests (is closed): its thread
// would otherwise wake at the buffer rate all the while a still screen shows. The next play waits
// while a worker thread opens it again, and starts when it is open; the decoded clips are kept.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/sdl/MixerLibrary.h"

struct Mix_Chunk;

namespace engine::sdl {

class SdlAudio : public Audio {
  public:
    struct Options {
        int channels = 32;
        std::string library = MixerLibrary::kSoname;
        double staleSeconds = 1.0;
        // Quiet this long, the device closes until the next play; 0 or less: never.
        double restAfterQuietSeconds = 5.0;
        // Milliseconds of the clock that times the waiting plays and the quiet (default: SDL's
        // ticks); tests give one of their own, so that a slow machine cannot move the edges.
        std::function<uint64_t()> clockMs;
    };
    // Silent until StartLoading and Update have made the device ready; nothing is loaded yet.
    static std::unique_ptr<SdlAudio> Create(Options options);
    // Loads the library and opens the device at once (SDL's audio subsystem is started if it is
    // not). nullptr, with the reason in err, when either fails.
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

    // Loads the library on a worker thread; once only.
    void StartLoading();
    bool loadingStarted() const { return loadStarted_; }
    // On the main thread, every frame: once the library is loaded, opens the device (unless
    // suspended) and starts the plays that waited. True once that has happened (or failed).
    // Later calls rest the device after a quiet spell and finish its opening again.
    bool Update();
    // The library was loaded and the device opened at least once: sound can be heard.
    bool ready() const { return mix_ != nullptr && everOpened_; }
    // The library or the device is missing: nothing will be heard.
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
    // What the mixer says of the open device; nothing while it is closed.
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
        Mix_Chunk* chunk = nullptr;        // nullptr until first played
        unsigned char* samples = nullptr;  // the chunk's samples, ours to free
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
    struct Loaded {
        const MixerLibrary* library = nullptr;
        std::string error;
    };
    // The device's opening again after a rest, on a worker thread.
    struct Reopened {
        bool ok = false;
        std::string error;
    };
    // The clip's samples in the device's format, in a buffer of their exact size.
    bool Decode(Clip& c);
    bool OpenDevice(std::string* err);
    // The mixer has just opened the device: its format, and channels for our voices.
    void DeviceOpened();
    // Closes the device; an opening under way is waited for first.
    void CloseDevice();
    // Starts the plays that waited, save those asked for too long ago.
    void StartWaiting();
    void RestIfQuiet();
    void StartReopening();
    void FinishReopening();
    // The library is there: opens the device and starts what waited, or turns silent.
    void Ready(Loaded loaded);
    void GoSilent(const std::string& why);
    int StartVoice(Clip& c, float volume, VoiceId id);
    Waiting* FindWaiting(VoiceId voice);

    Options options_;
    const MixerLibrary* mix_ = nullptr;
    std::future<Loaded> loading_;
    bool loadStarted_ = false;
    bool silent_ = false;
    bool open_ = false;        // the device is open
    bool everOpened_ = false;  // it has been, so the decoded samples have a format
    bool suspended_ = false;
    bool resting_ = false;
    bool reopenFailed_ = false;  // the last opening again failed (said once, tried at each play)
    std::optional<uint64_t> quietSinceMs_;
    std::future<Reopened> reopening_;
    std::vector<Clip> clips_;
    std::vector<VoiceId> channelVoice_;  // the voice each channel plays (or last played)
    std::deque<Waiting> waiting_;
    VoiceId nextVoice_ = 0;
    int frequency_ = 0, outChannels_ = 0, bytesPerSample_ = 0;
    unsigned short format_ = 0;
};

}  // namespace engine::sdl
