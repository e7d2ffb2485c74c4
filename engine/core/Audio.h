// What the game needs of sound playback. The SDL backend mixes on SDL's audio device; headless runs
// and tests use RecordingAudio, which keeps a list of what was played.
#pragma once
#include <cstddef>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using ClipId = int;   // -1 = no clip
using VoiceId = int;  // -1 = not playing

class Audio {
  public:
    virtual ~Audio() = default;
    // Loads a clip from a file; -1 when it cannot be read.
    virtual ClipId LoadClip(const std::string& path) = 0;
    virtual float ClipLength(ClipId clip) const = 0;  // seconds
    // Starts a clip once; voices overlap.
    virtual VoiceId Play(ClipId clip, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void Stop(VoiceId voice) = 0;
    // A paused voice keeps its place and still counts as playing until it ends after Resume.
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
};

// Keeps clip lengths from the WAV headers and treats a voice as playing for the clip's length
// of unscaled time, advanced by Advance(). A voice that has ended is forgotten (its id reads as
// not playing, as it did), and the list of what was played keeps the latest historyLimit plays:
// a long headless run (a few thousand plays a game) stays within bounded memory.
class RecordingAudio : public Audio {
  public:
    struct Played {
        std::string path;
        float volume;
        double at;
    };
    static constexpr size_t kDefaultHistory = 10000;
    explicit RecordingAudio(size_t historyLimit = kDefaultHistory) : historyLimit_(historyLimit) {}

    ClipId LoadClip(const std::string& path) override;
    float ClipLength(ClipId clip) const override;
    VoiceId Play(ClipId clip, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Advance(double seconds) { now_ += seconds; }

    const std::deque<Played>& played() const { return played_; }
    int PlayingCount() const;  // voices heard now (paused ones are silent)

  private:
    struct Clip {
        std::string path;
        float length;
    };
    struct Voice {
        double end;
        bool stopped;
        bool paused = false;
        double remaining = 0;  // while paused
    };
    bool Ended(const Voice& v) const { return v.stopped || (!v.paused && now_ >= v.end); }

    std::vector<Clip> clips_;
    std::unordered_map<VoiceId, Voice> voices_;  // the voices not ended yet
    VoiceId nextVoice_ = 0;
    std::deque<Played> played_;
    size_t historyLimit_;
    double now_ = 0;
};

// Length in seconds of a PCM WAV file, or 0 when it cannot be read.
float WavLengthSeconds(const std::string& path);

}  // namespace engine
