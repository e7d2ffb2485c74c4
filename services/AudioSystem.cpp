#include "services/AudioSystem.h"

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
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
    for (auto i = list.begin(); i != list.end(); ++i)
        if (i->id() == go->id()) {
            list.erase(i);
            return;
        }
}

void AudioSystem::PauseSound() {
    if (!isSound) return;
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
