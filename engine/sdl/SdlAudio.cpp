#include "engine/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/base/Log.h"

namespace engine::sdl {
namespace {

SdlAudio::Options WithChannels(int channels) {
    SdlAudio::Options o;
    o.channels = channels;
    return o;
}

// Any thread: the mixer is not used elsewhere while the device is closed.
bool OpenMixer(const MixerLibrary& mix, std::string* err) {
    // 1024 samples (23 ms): effects still start promptly, and the device's thread wakes half as
    // often as with 512 while sound plays.
    if (mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    if (err) *err = SDL_GetError();
    return false;
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Create(Options options) {
    return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(options)));
}

std::unique_ptr<SdlAudio> SdlAudio::Open(int channels, std::string* err) {
    std::unique_ptr<SdlAudio> a(new SdlAudio(WithChannels(channels)));
    a->loadStarted_ = true;
    std::string why;
    a->mix_ = MixerLibrary::Load(a->options_.library, &why);
    if (!a->mix_) {
        if (err) *err = "SDL_mixer (" + a->options_.library + ") cannot be loaded: " + why;
        return nullptr;
    }
    if (!a->OpenDevice(err)) return nullptr;
    return a;
}

SdlAudio::~SdlAudio() {
    // The loader cannot be called off; it is a few milliseconds at most.
    if (loading_.valid()) loading_.wait();
    CloseDevice();
    for (auto& c : clips_) {
        if (c.chunk) mix_->FreeChunk(c.chunk);
        SDL_free(c.samples);
    }
}

void SdlAudio::StartLoading() {
    if (loadStarted_) return;
    loadStarted_ = true;
#ifdef __EMSCRIPTEN__
    // A page has no thread to load on: the load is done here (it finds no library to open there,
    // and the game plays silent, saying so once).
    std::promise<Loaded> done;
    Loaded out;
    out.library = MixerLibrary::Load(options_.library, &out.error);
    done.set_value(std::move(out));
    loading_ = done.get_future();
#else
    loading_ = std::async(std::launch::async, [library = options_.library] {
        Loaded out;
        out.library = MixerLibrary::Load(library, &out.error);
        return out;
    });
#endif
}

bool SdlAudio::Update() {
    if (!mix_ && !silent_) {
        if (!loading_.valid() || loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        Ready(loading_.get());
        return true;
    }
    if (reopening_.valid()) {
        if (reopening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) FinishReopening();
    } else if (open_) {
        RestIfQuiet();
    }
    return true;
}

void SdlAudio::RestIfQuiet() {
    if (options_.restAfterQuietSeconds <= 0) return;
    // A paused voice counts: it may be resumed where it stands.
    if (mix_->Playing(-1) > 0) {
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

void SdlAudio::StartReopening() {
    if (reopening_.valid()) return;
    reopening_ = std::async(std::launch::async, [mix = mix_] {
        Reopened r;
        r.ok = OpenMixer(*mix, &r.error);
        return r;
    });
}

void SdlAudio::FinishReopening() {
    Reopened r = reopening_.get();
    if (!r.ok) {
        if (!reopenFailed_) LogWarning("sound: the device did not open again: " + r.error);
        reopenFailed_ = true;
        waiting_.clear();
        return;
    }
    reopenFailed_ = false;
    resting_ = false;
    DeviceOpened();
    StartWaiting();
}

void SdlAudio::GoSilent(const std::string& why) {
    LogWarning("sound is off: " + why);
    silent_ = true;
    waiting_.clear();
}

void SdlAudio::Ready(Loaded loaded) {
    if (!loaded.library) {
        GoSilent("SDL_mixer (" + options_.library + ") cannot be loaded: " + loaded.error);
        return;
    }
    mix_ = loaded.library;
    if (suspended_) return;  // opened when the window is back; what waited has ended
    std::string err;
    if (!OpenDevice(&err)) {
        GoSilent(err);
        return;
    }
    StartWaiting();
}

uint64_t SdlAudio::NowMs() const { return options_.clockMs ? options_.clockMs() : SDL_GetTicks64(); }

void SdlAudio::StartWaiting() {
    // Files that are not PCM WAV could not be decoded without the mixer: their lengths now.
    for (auto& c : clips_)
        if (c.length <= 0) Decode(c);
    const uint64_t now = NowMs();
    const auto staleMs = static_cast<uint64_t>(options_.staleSeconds * 1000.0);
    std::deque<Waiting> waiting;
    waiting.swap(waiting_);
    for (const Waiting& w : waiting) {
        if (now - w.askedMs > staleMs) continue;
        int ch = StartVoice(clips_[static_cast<size_t>(w.clip)], w.volume, w.voice);
        if (ch >= 0 && w.paused) mix_->Pause(ch);
    }
}

bool SdlAudio::OpenDevice(std::string* err) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (err) *err = SDL_GetError();
        return false;
    }
    if (!OpenMixer(*mix_, err)) return false;
    DeviceOpened();
    return true;
}

void SdlAudio::DeviceOpened() {
    const int frequency = frequency_, outChannels = outChannels_;
    const Uint16 format = format_;
    mix_->QuerySpec(&frequency_, &format_, &outChannels_);
    bytesPerSample_ = SDL_AUDIO_BITSIZE(format_) / 8;
    if (everOpened_ && (frequency != frequency_ || format != format_ || outChannels != outChannels_)) {
        // Opened again in another format: the decoded samples no longer fit it.
        for (auto& c : clips_) {
            if (c.chunk) mix_->FreeChunk(c.chunk);
            SDL_free(c.samples);
            c.chunk = nullptr;
            c.samples = nullptr;
        }
    }
    int got = mix_->AllocateChannels(options_.channels);
    channelVoice_.assign(static_cast<size_t>(std::max(got, 0)), -1);
    open_ = everOpened_ = true;
    quietSinceMs_.reset();
}

void SdlAudio::CloseDevice() {
    if (reopening_.valid()) {
        // Opened (or not) on the worker: closed here as any open device.
        open_ = reopening_.get().ok;
    }
    if (!open_) return;
    mix_->HaltChannel(-1);
    mix_->CloseAudio();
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
    if (!mix_ || silent_) return true;  // not loaded yet: Update opens it
    std::string err;
    if (!OpenDevice(&err)) {
        LogWarning("sound is off: the device did not open again: " + err);
        suspended_ = true;
        return false;
    }
    return true;
}

std::optional<SdlAudio::DeviceFormat> SdlAudio::deviceFormat() const {
    DeviceFormat f;
    if (!mix_ || !open_ || mix_->QuerySpec(&f.frequency, &f.format, &f.channels) == 0) return std::nullopt;
    return f;
}

bool SdlAudio::Decode(Clip& c) {
    if (c.chunk) return true;
    if (c.broken || !open_) return false;
    Mix_Chunk* loaded = mix_->LoadWAV_RW(SDL_RWFromFile(c.path.c_str(), "rb"), 1);
    if (!loaded) {
        LogWarning("sound '" + c.path + "' cannot be read: " + SDL_GetError());
        c.broken = true;
        return false;
    }
    // The mixer's buffer has room for the worst conversion (up to several times the samples):
    // the samples move to one of their own size.
    c.samples = static_cast<unsigned char*>(SDL_malloc(std::max<Uint32>(loaded->alen, 1)));
    if (c.samples) {
        SDL_memcpy(c.samples, loaded->abuf, loaded->alen);
        c.chunk = mix_->QuickLoad_RAW(c.samples, loaded->alen);
    }
    if (c.chunk) {
        c.chunk->volume = loaded->volume;
        mix_->FreeChunk(loaded);
    } else {
        SDL_free(c.samples);
        c.samples = nullptr;
        c.chunk = loaded;
    }
    // Not a PCM WAV: the length from the samples, converted to the device's format.
    double bytesPerSecond = static_cast<double>(frequency_) * outChannels_ * bytesPerSample_;
    if (c.length <= 0 && bytesPerSecond > 0) c.length = static_cast<float>(c.chunk->alen / bytesPerSecond);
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
    return static_cast<ClipId>(clips_.size() - 1);
}

int SdlAudio::decodedCount() const {
    return static_cast<int>(
        std::count_if(clips_.begin(), clips_.end(), [](const Clip& c) { return c.chunk; }));
}

size_t SdlAudio::decodedBytes() const {
    size_t n = 0;
    for (const auto& c : clips_)
        if (c.chunk) n += c.chunk->alen;
    return n;
}

float SdlAudio::ClipLength(ClipId clip) const {
    if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return 0;
    return clips_[static_cast<size_t>(clip)].length;
}

int SdlAudio::StartVoice(Clip& c, float volume, VoiceId id) {
    if (!Decode(c)) return -1;
    int ch = mix_->PlayChannelTimed(-1, c.chunk, 0, -1);
    quietSinceMs_.reset();
    if (ch < 0 || ch >= static_cast<int>(channelVoice_.size())) return -1;  // every channel busy
    mix_->Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    channelVoice_[static_cast<size_t>(ch)] = id;
    return ch;
}

VoiceId SdlAudio::Play(ClipId clip, float volume) {
    if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return -1;
    if (suspended_ || silent_) return -1;
    if (!open_) {
        // Not ready yet: it waits, as long as a free channel would be there for it.
        if (static_cast<int>(waiting_.size()) >= options_.channels) return -1;
        if (resting_) StartReopening();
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
    return it == waiting_.end() ? nullptr : &*it;
}

bool SdlAudio::IsPlaying(VoiceId voice) const {
    if (voice < 0) return false;
    for (const Waiting& w : waiting_)
        if (w.voice == voice) return true;
    if (!open_) return false;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) return mix_->Playing(static_cast<int>(ch)) != 0;
    return false;
}

void SdlAudio::Stop(VoiceId voice) {
    if (voice < 0) return;
    std::erase_if(waiting_, [voice](const Waiting& w) { return w.voice == voice; });
    if (!open_) return;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) {
            mix_->HaltChannel(static_cast<int>(ch));
            channelVoice_[ch] = -1;
        }
}

void SdlAudio::Pause(VoiceId voice) {
    if (voice < 0) return;
    if (Waiting* w = FindWaiting(voice)) w->paused = true;
    if (!open_) return;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) mix_->Pause(static_cast<int>(ch));
}

void SdlAudio::Resume(VoiceId voice) {
    if (voice < 0) return;
    if (Waiting* w = FindWaiting(voice)) w->paused = false;
    if (!open_) return;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) mix_->Resume(static_cast<int>(ch));
}

int SdlAudio::PlayingCount() const {
    const auto waiting = static_cast<int>(
        std::count_if(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return !w.paused; }));
    return waiting + (open_ ? mix_->Playing(-1) : 0);
}

}  // namespace engine::sdl
