#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine::sdl {

std::unique_ptr<SdlAudio> SdlAudio::Open(int channels, std::string* err) {
    // A short buffer: effects start promptly, and closing the device waits less.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
        if (err) *err = Mix_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    Uint16 format = 0;
    Mix_QuerySpec(&a->frequency_, &format, &a->outChannels_);
    a->bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    int got = Mix_AllocateChannels(channels);
    a->channelVoice_.assign(static_cast<size_t>(std::max(got, 0)), -1);
    return a;
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    for (auto& c : clips_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
}

ClipId SdlAudio::LoadClip(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        LogWarning("sound '" + path + "' cannot be read: " + Mix_GetError());
        return -1;
    }
    // The chunk holds the samples converted to the device's format.
    double bytesPerSecond = static_cast<double>(frequency_) * outChannels_ * bytesPerSample_;
    float length = bytesPerSecond > 0 ? static_cast<float>(chunk->alen / bytesPerSecond) : 0.0f;
    clips_.push_back(Clip{chunk, length});
    return static_cast<ClipId>(clips_.size() - 1);
}

float SdlAudio::ClipLength(ClipId clip) const {
    if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return 0;
    return clips_[static_cast<size_t>(clip)].length;
}

VoiceId SdlAudio::Play(ClipId clip, float volume) {
    if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return -1;
    int ch = Mix_PlayChannel(-1, clips_[static_cast<size_t>(clip)].chunk, 0);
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

int SdlAudio::PlayingCount() const { return Mix_Playing(-1); }

}  // namespace engine::sdl
