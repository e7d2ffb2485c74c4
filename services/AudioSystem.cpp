#include "services/AudioSystem.h"

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "persistence/ComfortSettings.h"
#include "persistence/Storage.h"
#include "services/sfxCtrl.h"

void AudioSystem::Init() {
    auto& r = engine::rt();
    std::map<std::string, engine::ClipId>& music = allMusic;
    music.clear();
    reportedMissing_->clear();
    for (const auto& [name, path] : r.resources().Files("music/")) {
        engine::ClipId clip = path ? r.audio().LoadClip(path->string()) : -1;
        if (clip < 0) engine::LogWarning("sound asset is not a playable clip: music/" + name);
        music.emplace(name, clip);
    }
    isSound = Storage::ReadConfig(Storage::TypeSound, "true") == "true";
    volume = ComfortSettings::VolumeFactor();

    AudioSystem& self = instance;
    if (engine::Node* old = self.sfxGo.get()) old->Destroy();
    self.CreateParent();
    self.sfxs.clear();
}

void AudioSystem::CreateParent() {
    engine::Node* go = engine::rt().tree().CreateNode("sfx");
    go->anchoredPosition = {0, 0};
    sfxGo = go;
}

void AudioSystem::SwitchSound(bool open) {
    isSound = open;
    Storage::WriteConfig(Storage::TypeSound, open ? "true" : "false");
}

void AudioSystem::SetVolume(int32_t percent) {
    ComfortSettings::SetVolume(percent);
    volume = ComfortSettings::VolumeFactor();
}

void AudioSystem::PlayOneShotEffect(const std::string& name) {
    if (isSound) playEffect(name);
}

void AudioSystem::playEffect(const std::string& name) {
    if (!isSound) return;
    const std::map<std::string, engine::ClipId>& music = allMusic;
    auto it = music.find(name);
    if (it == music.end()) {
        // Skip sounds the folder does not have; say so once per name.
        if (reportedMissing_->insert(name).second) engine::LogWarning("sound not found, skipped: " + name);
        return;
    }
    AudioSystem& self = instance;
    // The parent is made again when its reference has become empty, so an effect does not depend
    // on the node from Init still existing.
    if (!self.sfxGo) self.CreateParent();
    engine::Node* go = engine::rt().tree().CreateNode(name, self.sfxGo.get());
    go->anchoredPosition = {0, 0};
    auto* ctrl = go->AddComponent<sfxCtrl>();
    ctrl->sfx = it->second;
    self.sfxs.emplace_back(go);
}

void AudioSystem::RemoveEffect(engine::Node* go) {
    if (!go) return;
    auto& list = instance->sfxs;
    // Nodes are matched by id, and the loop returns straight after erase because that call
    // invalidates the iterator.
    for (auto i = list.begin(); i != list.end(); ++i)
        if (i->id() == go->id()) {
            list.erase(i);
            return;
        }
}

void AudioSystem::PauseSound() {
    if (!isSound) return;
    // An entry whose node is gone, or which has no sfxCtrl, is skipped and stays in the list; only
    // RemoveEffect and Init take entries out.
    for (auto& ref : sfxs)
        if (engine::Node* n = ref.get())
            if (auto* c = n->GetComponent<sfxCtrl>()) c->PauseSfx();
}

void AudioSystem::ResumeSound() {
    if (!isSound) return;
    for (auto& ref : sfxs)
        if (engine::Node* n = ref.get())
            if (auto* c = n->GetComponent<sfxCtrl>()) c->ResumeSfx();
}

std::string AudioSystem::CheckClip(const std::string& bytes) {
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        return v;
    };
    auto u16 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return "expected a WAV file (RIFF WAVE)";
    bool format = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = u32(at + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) return "the \"" + id + "\" chunk runs past the end of the file";
        if (id == "fmt ") {
            if (size < 16) return "the format chunk is too short";
            const uint32_t kind = u16(body), channels = u16(body + 2), bits = u16(body + 14);
            if (kind != 1) return "expected PCM samples (format 1), found format " + std::to_string(kind);
            if (channels < 1 || channels > 2)
                return "expected one or two channels, found " + std::to_string(channels);
            if (bits != 8 && bits != 16)
                return "expected 8 or 16 bits a sample, found " + std::to_string(bits);
            if (u32(body + 4) == 0) return "the sample rate is 0";
            format = true;
        } else if (id == "data") {
            if (!format) return "the sample data comes before the format chunk";
            if (size == 0) return "no samples";
            return {};
        }
        at = body + size + (size & 1);
    }
    return format ? "no sample data" : "no format chunk";
}
