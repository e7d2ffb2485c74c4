#include "engine/core/Audio.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {

float WavLengthSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return 0;
    uint32_t byteRate = 0, dataSize = 0;
    char hdr[8];
    while (in.read(hdr, 8)) {
        uint32_t size;
        std::memcpy(&size, hdr + 4, 4);
        if (std::memcmp(hdr, "fmt ", 4) == 0) {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return 0;
            std::memcpy(&byteRate, fmt + 8, 4);
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(hdr, "data", 4) == 0) {
            dataSize = size;
            break;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return byteRate ? static_cast<float>(dataSize) / static_cast<float>(byteRate) : 0.0f;
}

ClipId RecordingAudio::LoadClip(const std::string& path) {
    float len = WavLengthSeconds(path);
    if (len <= 0) return -1;
    clips_.push_back({path, len});
    return static_cast<ClipId>(clips_.size() - 1);
}

float RecordingAudio::ClipLength(ClipId clip) const {
    if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return 0;
    return clips_[static_cast<size_t>(clip)].length;
}

VoiceId RecordingAudio::Play(ClipId clip, float volume) {
    if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return -1;
    const Clip& c = clips_[static_cast<size_t>(clip)];
    if (historyLimit_ > 0) {
        if (played_.size() >= historyLimit_) played_.pop_front();
        played_.push_back({c.path, volume, now_});
    }
    std::erase_if(voices_, [this](const auto& v) { return Ended(v.second); });
    const VoiceId id = nextVoice_;
    // Ids wrap before they turn negative; one that old has long ended.
    nextVoice_ = nextVoice_ == std::numeric_limits<VoiceId>::max() ? 0 : nextVoice_ + 1;
    voices_[id] = {now_ + c.length, false, false, 0};
    return id;
}

bool RecordingAudio::IsPlaying(VoiceId v) const {
    auto it = voices_.find(v);
    return it != voices_.end() && !Ended(it->second);
}

void RecordingAudio::Pause(VoiceId v) {
    if (!IsPlaying(v)) return;
    Voice& x = voices_.at(v);
    if (x.paused) return;
    x.paused = true;
    x.remaining = x.end - now_;
}

void RecordingAudio::Resume(VoiceId v) {
    auto it = voices_.find(v);
    if (it == voices_.end()) return;
    Voice& x = it->second;
    if (!x.paused || x.stopped) return;
    x.paused = false;
    x.end = now_ + x.remaining;
}

void RecordingAudio::Stop(VoiceId v) {
    if (auto it = voices_.find(v); it != voices_.end()) it->second.stopped = true;
}

int RecordingAudio::PlayingCount() const {
    int n = 0;
    for (const auto& [id, x] : voices_) n += !Ended(x) && !x.paused;
    return n;
}

}  // namespace engine
