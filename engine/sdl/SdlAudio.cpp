#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine::sdl {

bool SdlAudio::OpenDevice(std::string* err) {
    // 1024 samples (23 ms): effects still start promptly, and the device's thread wakes half as
    // often as with 512 while the game stands still.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (err) *err = Mix_GetError();
        return false;
    }
    const int frequency = frequency_, outChannels = outChannels_;
    const Uint16 format = format_;
    Mix_QuerySpec(&frequency_, &format_, &outChannels_);
    bytesPerSample_ = SDL_AUDIO_BITSIZE(format_) / 8;
    if (frequency != 0 && (frequency != frequency_ || format != format_ || outChannels != outChannels_)) {
        // Opened again in another format: the decoded samples no longer fit it.
        for (auto& c : clips_) {
            if (c.chunk) Mix_FreeChunk(c.chunk);
            SDL_free(c.samples);
            c.chunk = nullptr;
            c.samples = nullptr;
        }
    }
    int got = Mix_AllocateChannels(channelsWanted_);
    channelVoice_.assign(static_cast<size_t>(std::max(got, 0)), -1);
    return true;
}

std::unique_ptr<SdlAudio> SdlAudio::Open(int channels, std::string* err) {
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    a->channelsWanted_ = channels;
    if (!a->OpenDevice(err)) {
        a->suspended_ = true;  // nothing to close
        return nullptr;
    }
    return a;
}

void SdlAudio::Suspend() {
    if (suspended_) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    std::fill(channelVoice_.begin(), channelVoice_.end(), -1);
    suspended_ = true;
}

bool SdlAudio::Wake() {
    if (!suspended_) return true;
    std::string err;
    if (!OpenDevice(&err)) {
        LogWarning("sound is off: the device did not open again: " + err);
        return false;
    }
    suspended_ = false;
    return true;
}

SdlAudio::~SdlAudio() {
    if (!suspended_) Mix_HaltChannel(-1);
    for (auto& c : clips_) {
        if (c.chunk) Mix_FreeChunk(c.chunk);
        SDL_free(c.samples);
    }
    if (!suspended_) Mix_CloseAudio();
}

bool SdlAudio::Decode(Clip& c) {
    if (c.chunk) return true;
    if (c.broken) return false;
    Mix_Chunk* loaded = Mix_LoadWAV(c.path.c_str());
    if (!loaded) {
        LogWarning("sound '" + c.path + "' cannot be read: " + Mix_GetError());
        c.broken = true;
        return false;
    }
    // The mixer's buffer has room for the worst conversion (up to several times the samples):
    // the samples move to one of their own size.
    c.samples = static_cast<unsigned char*>(SDL_malloc(std::max<Uint32>(loaded->alen, 1)));
    if (c.samples) {
        SDL_memcpy(c.samples, loaded->abuf, loaded->alen);
        c.chunk = Mix_QuickLoad_RAW(c.samples, loaded->alen);
    }
    if (c.chunk) {
        c.chunk->volume = loaded->volume;
        Mix_FreeChunk(loaded);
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
    if (c.length <= 0 && !Decode(c)) return -1;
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

VoiceId SdlAudio::Play(ClipId clip, float volume) {
    if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return -1;
    if (suspended_) return -1;
    Clip& c = clips_[static_cast<size_t>(clip)];
    if (!Decode(c)) return -1;
    int ch = Mix_PlayChannel(-1, c.chunk, 0);
    if (ch < 0 || ch >= static_cast<int>(channelVoice_.size())) return -1;  // every channel busy
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    VoiceId id = nextVoice_++;
    channelVoice_[static_cast<size_t>(ch)] = id;
    return id;
}

bool SdlAudio::IsPlaying(VoiceId voice) const {
    if (voice < 0) return false;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

void SdlAudio::Stop(VoiceId voice) {
    if (voice < 0) return;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) {
            Mix_HaltChannel(static_cast<int>(ch));
            channelVoice_[ch] = -1;
        }
}

void SdlAudio::Pause(VoiceId voice) {
    if (voice < 0) return;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) Mix_Pause(static_cast<int>(ch));
}

void SdlAudio::Resume(VoiceId voice) {
    if (voice < 0) return;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) Mix_Resume(static_cast<int>(ch));
}

int SdlAudio::PlayingCount() const { return suspended_ ? 0 : Mix_Playing(-1); }

}  // namespace engine::sdl
