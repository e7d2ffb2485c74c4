#include "engine/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/sdl/AudioDriverOrder.h"

namespace engine::sdl {

class SdlAudio::DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    SDL_AudioDeviceID device_;
};

std::unique_ptr<SdlAudio> SdlAudio::Create(Options options) {
    return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(options)));
}

std::unique_ptr<SdlAudio> SdlAudio::Open(int channels, std::string* err) {
    Options o;
    o.channels = channels;
    std::unique_ptr<SdlAudio> a(new SdlAudio(std::move(o)));
    a->loadStarted_ = a->loaded_ = true;
    if (!a->OpenDevice(err)) return nullptr;
    return a;
}

SdlAudio::~SdlAudio() {
    CloseDevice();
    FreeSamples();
}

void SdlAudio::Fill(void* self, Uint8* stream, int len) {
    static_cast<SdlAudio*>(self)->mixer_.Mix(stream, len);
}

bool SdlAudio::StartSubsystem(std::string* err) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
    AudioDriverOrder::Apply();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    if (err) *err = std::string("no sound device was found (") + SDL_GetError() + ")";
    return false;
}

// Any thread: nothing else uses SDL's audio while the device is closed.
SdlAudio::Opened SdlAudio::OpenNow() {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // 1024 samples (23 ms): effects still start promptly, and the device's thread wakes half as
    // often as with 512 while sound plays.
    want.samples = 1024;
    want.callback = &SdlAudio::Fill;
    want.userdata = this;
    Opened o;
    // The rate and the channels the device likes best: the clips are converted to them once,
    // instead of every buffer by SDL.
    o.device =
        SDL_OpenAudioDevice(options_.device.empty() ? nullptr : options_.device.c_str(), 0, &want, &o.spec,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!o.device) o.error = std::string("the sound device did not open: ") + SDL_GetError();
    return o;
}

void SdlAudio::StartLoading() {
    if (loadStarted_) return;
    loadStarted_ = true;
    std::string err;
    if (!StartSubsystem(&err)) {
        GoSilent(err);
        return;
    }
    if (suspended_) {
        loaded_ = true;  // opened when the window is back; what waited has ended
        return;
    }
    StartOpening();
}

bool SdlAudio::Update() {
    if (!loadStarted_) return false;
    if (opening_.valid()) {
        if (opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return loaded_;
        FinishOpening();
    } else if (open_) {
        RestIfQuiet();
    }
    return true;
}

void SdlAudio::RestIfQuiet() {
    if (options_.restAfterQuietSeconds <= 0) return;
    int playing = 0;
    {
        DeviceLock hold(device_);
        playing = mixer_.PlayingCount();
    }
    // A paused voice counts: it may be resumed where it stands.
    if (playing > 0) {
        quietSinceMs_.reset();
        return;
    }
    const uint64_t now = NowMs();
    if (!quietSinceMs_) {
        quietSinceMs_ = now;
        return;
    }
    if (static_cast<double>(now - *quietSinceMs_) < options_.restAfterQuietSeconds * 1000.0) return;
    CloseDevice();
    resting_ = true;
}

void SdlAudio::StartOpening() {
    if (opening_.valid()) return;
#ifdef __EMSCRIPTEN__
    // A page has no thread to open on: the device opens here.
    std::promise<Opened> done;
    done.set_value(OpenNow());
    opening_ = done.get_future();
#else
    opening_ = std::async(std::launch::async, [this] { return OpenNow(); });
#endif
}

void SdlAudio::FinishOpening() {
    const Opened o = opening_.get();
    const bool first = !loaded_;
    loaded_ = true;
    if (!o.device) {
        if (first) {
            GoSilent(o.error);
            return;
        }
        if (!reopenFailed_) LogWarning("sound: the device did not open again: " + o.error);
        reopenFailed_ = true;
        waiting_.clear();
        return;
    }
    reopenFailed_ = false;
    resting_ = false;
    DeviceOpened(o);
    StartWaiting();
}

// Nothing here clears silent_: from now on Play returns -1 and Update has nothing left to do.
void SdlAudio::GoSilent(const std::string& why) {
    LogWarning("sound is off: " + why);
    silent_ = true;
    waiting_.clear();
}

uint64_t SdlAudio::NowMs() const { return options_.clockMs ? options_.clockMs() : SDL_GetTicks64(); }

void SdlAudio::StartWaiting() {
    // Files that are not PCM WAV could not be decoded without the device's format: their
    // lengths now.
    for (auto& c : clips_)
        if (c.length <= 0) Decode(c);
    const uint64_t now = NowMs();
    const auto staleMs = static_cast<uint64_t>(options_.staleSeconds * 1000.0);
    std::deque<Waiting> waiting;
    waiting.swap(waiting_);
    for (const Waiting& w : waiting) {
        if (now - w.askedMs > staleMs) continue;
        int ch = StartVoice(clips_[static_cast<size_t>(w.clip)], w.volume, w.voice);
        if (ch >= 0 && w.paused) {
            DeviceLock hold(device_);
            mixer_.Pause(ch);
        }
    }
}

bool SdlAudio::OpenDevice(std::string* err) {
    if (!StartSubsystem(err)) return false;
    const Opened o = OpenNow();
    if (!o.device) {
        if (err) *err = o.error;
        return false;
    }
    DeviceOpened(o);
    return true;
}

void SdlAudio::DeviceOpened(const Opened& o) {
    const int frequency = frequency_, outChannels = outChannels_;
    const uint16_t format = format_;
    device_ = o.device;
    frequency_ = o.spec.freq;
    format_ = o.spec.format;
    outChannels_ = o.spec.channels;
    bytesPerSample_ = SDL_AUDIO_BITSIZE(format_) / 8;
    // Opened again in another format: the decoded samples no longer fit it.
    if (everOpened_ && (frequency != frequency_ || format != format_ || outChannels != outChannels_))
        FreeSamples();
    // The device opens paused: its thread does not mix yet.
    mixer_.Reset(options_.channels, format_, o.spec.silence);
    channelVoice_.assign(static_cast<size_t>(mixer_.channels()), -1);
    open_ = everOpened_ = true;
    quietSinceMs_.reset();
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::FreeSamples() {
    for (auto& c : clips_) {
        SDL_free(c.samples);
        c.samples = nullptr;
        c.bytes = 0;
    }
}

void SdlAudio::CloseDevice() {
    if (opening_.valid()) {
        // Opened (or not) on the worker: closed here as any open device.
        const Opened o = opening_.get();
        loaded_ = true;
        if (o.device) {
            device_ = o.device;
            open_ = true;
        }
    }
    if (!open_) return;
    // Its thread has stopped once this returns: the voices are ours alone.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    mixer_.HaltAll();
    std::fill(channelVoice_.begin(), channelVoice_.end(), -1);
    open_ = false;
}

void SdlAudio::Suspend() {
    if (suspended_) return;
    CloseDevice();
    waiting_.clear();
    suspended_ = true;
    resting_ = false;  // woken, it opens at once
}

bool SdlAudio::Wake() {
    if (!suspended_) return true;
    suspended_ = false;
    if (!loaded_ || silent_) return true;  // not started yet: StartLoading opens it
    std::string err;
    if (!OpenDevice(&err)) {
        LogWarning("sound is off: the device did not open again: " + err);
        suspended_ = true;
        return false;
    }
    return true;
}

std::optional<SdlAudio::DeviceFormat> SdlAudio::deviceFormat() const {
    if (!open_) return std::nullopt;
    return DeviceFormat{frequency_, format_, outChannels_};
}

bool SdlAudio::Decode(Clip& c) {
    if (c.samples) return true;
    if (c.broken || !open_) return false;
    SDL_AudioSpec spec{};
    Uint8* wav = nullptr;
    Uint32 wavBytes = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromFile(c.path.c_str(), "rb"), 1, &spec, &wav, &wavBytes)) {
        LogWarning("sound '" + c.path + "' cannot be read: " + SDL_GetError());
        c.broken = true;
        return false;
    }
    // Converted once, through a stream: it knows the exact size of what comes out.
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, format_,
                                                 static_cast<Uint8>(outChannels_), frequency_);
    bool ok = stream && SDL_AudioStreamPut(stream, wav, static_cast<int>(wavBytes)) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    SDL_FreeWAV(wav);
    const int available = ok ? SDL_AudioStreamAvailable(stream) : 0;
    if (ok && available > 0) {
        c.samples = static_cast<uint8_t*>(SDL_malloc(static_cast<size_t>(available)));
        const int got = c.samples ? SDL_AudioStreamGet(stream, c.samples, available) : -1;
        ok = got > 0;
        c.bytes = ok ? static_cast<uint32_t>(got) : 0;
    } else {
        ok = false;
    }
    if (!ok) {
        LogWarning("sound '" + c.path + "' cannot be converted: " + SDL_GetError());
        SDL_free(c.samples);
        c.samples = nullptr;
        c.broken = true;
    }
    if (stream) SDL_FreeAudioStream(stream);
    if (!ok) return false;
    // Not a PCM WAV: the length from the samples, converted to the device's format.
    const double bytesPerSecond = static_cast<double>(frequency_) * outChannels_ * bytesPerSample_;
    if (c.length <= 0 && bytesPerSecond > 0) c.length = static_cast<float>(c.bytes / bytesPerSecond);
    return true;
}

ClipId SdlAudio::LoadClip(const std::string& path) {
    Clip c;
    c.path = path;
    // A PCM WAV says its length in its header: nothing is decoded before it is played.
    c.length = WavLengthSeconds(path);
    if (c.length <= 0) {
        if (open_) {
            if (!Decode(c)) return -1;
        } else if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
            SDL_RWclose(rw);  // decoded, and its length known, once the device opens
        } else {
            LogWarning("sound '" + path + "' cannot be read: " + SDL_GetError());
            return -1;
        }
    }
    clips_.push_back(std::move(c));
    // The id is the index into clips_, which never shrinks, so ids stay valid.
    return static_cast<ClipId>(clips_.size() - 1);
}

int SdlAudio::decodedCount() const {
    return static_cast<int>(
        std::count_if(clips_.begin(), clips_.end(), [](const Clip& c) { return c.samples; }));
}

size_t SdlAudio::decodedBytes() const {
    size_t n = 0;
    for (const auto& c : clips_) n += c.bytes;
    return n;
}

float SdlAudio::ClipLength(ClipId clip) const {
    if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return 0;
    return clips_[static_cast<size_t>(clip)].length;
}

int SdlAudio::StartVoice(Clip& c, float volume, VoiceId id) {
    if (!Decode(c)) return -1;
    int ch = -1;
    {
        DeviceLock hold(device_);
        ch = mixer_.Start(c.samples, c.bytes, volume);
    }
    quietSinceMs_.reset();
    if (ch < 0) return -1;  // every channel busy
    channelVoice_[static_cast<size_t>(ch)] = id;
    return ch;
}

VoiceId SdlAudio::Play(ClipId clip, float volume) {
    if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return -1;
    if (suspended_ || silent_) return -1;
    if (!open_) {
        // Not ready yet: it waits, as long as a free channel would be there for it.
        if (static_cast<int>(waiting_.size()) >= options_.channels) return -1;
        if (resting_) StartOpening();
        const VoiceId id = nextVoice_++;
        waiting_.push_back({id, clip, volume, NowMs(), false});
        return id;
    }
    const VoiceId id = nextVoice_;
    if (StartVoice(clips_[static_cast<size_t>(clip)], volume, id) < 0) return -1;
    ++nextVoice_;
    return id;
}

SdlAudio::Waiting* SdlAudio::FindWaiting(VoiceId voice) {
    auto it = std::find_if(waiting_.begin(), waiting_.end(),
                           [voice](const Waiting& w) { return w.voice == voice; });
    // The pointer goes into waiting_ and holds only until the queue changes.
    return it == waiting_.end() ? nullptr : &*it;
}

bool SdlAudio::IsPlaying(VoiceId voice) const {
    if (voice < 0) return false;
    for (const Waiting& w : waiting_)
        if (w.voice == voice) return true;
    if (!open_) return false;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) {
            DeviceLock hold(device_);
            return mixer_.Playing(static_cast<int>(ch));
        }
    return false;
}

void SdlAudio::Stop(VoiceId voice) {
    if (voice < 0) return;
    std::erase_if(waiting_, [voice](const Waiting& w) { return w.voice == voice; });
    if (!open_) return;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) {
            DeviceLock hold(device_);
            mixer_.Halt(static_cast<int>(ch));
            channelVoice_[ch] = -1;
        }
}

void SdlAudio::Pause(VoiceId voice) { SetPaused(voice, true); }

void SdlAudio::Resume(VoiceId voice) { SetPaused(voice, false); }

void SdlAudio::SetPaused(VoiceId voice, bool paused) {
    if (voice < 0) return;
    if (Waiting* w = FindWaiting(voice)) w->paused = paused;
    if (!open_) return;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) {
            DeviceLock hold(device_);
            if (paused)
                mixer_.Pause(static_cast<int>(ch));
            else
                mixer_.Resume(static_cast<int>(ch));
        }
}

int SdlAudio::PlayingCount() const {
    const auto waiting = static_cast<int>(
        std::count_if(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return !w.paused; }));
    if (!open_) return waiting;
    DeviceLock hold(device_);
    return waiting + mixer_.PlayingCount();
}

}  // namespace engine::sdl
