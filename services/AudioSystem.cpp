#include "services/AudioSystem.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "persistence/Storage.h"
#include "services/SfxRoot.h"
#include "services/sfxCtrl.h"

AudioSystem AudioSystem::instance;

void AudioSystem::Init() {
    auto& r = engine::rt();
    allMusic.clear();
    reportedMissing_.clear();
    for (const std::string& name : r.resources().List("music/")) {
        auto path = r.resources().Locate("music/" + name);
        engine::ClipId clip = path ? r.audio().LoadClip(path->string()) : -1;
        if (clip < 0) engine::LogWarning("sound asset is not a playable clip: music/" + name);
        allMusic.emplace(name, clip);
    }
    isSound = Storage::ReadConfig(Storage::TypeSound, "true") == "true";

    if (engine::Node* old = instance.sfxGo.get()) old->Destroy();
    instance.CreateParent();
    instance.sfxs.clear();
}

void AudioSystem::CreateParent() {
    engine::Node* go = engine::rt().tree().CreateNode("sfx");
    go->anchoredPosition = {0, 0};
    marker_ = go->AddComponent<SfxRoot>();
    sfxGo = go;
}

void AudioSystem::ForgetRuntime(const SfxRoot* marker) {
    if (instance.marker_ != marker) return;
    instance.marker_ = nullptr;
    instance.sfxGo = {};
    instance.sfxs.clear();
    // Clip ids belong to the audio of the runtime that is going away.
    allMusic.clear();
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
    auto it = allMusic.find(name);
    if (it == allMusic.end()) {
        // Skip sounds the folder does not have; say so once per name.
        if (reportedMissing_.insert(name).second) engine::LogWarning("sound not found, skipped: " + name);
        return;
    }
    if (!instance.marker_ || !instance.sfxGo) instance.CreateParent();
    engine::Node* go = engine::rt().tree().CreateNode(name, instance.sfxGo.get());
    go->anchoredPosition = {0, 0};
    auto* ctrl = go->AddComponent<sfxCtrl>();
    ctrl->sfx = it->second;
    instance.sfxs.emplace_back(go);
}

void AudioSystem::RemoveEffect(engine::Node* go) {
    if (!go) return;
    auto& list = instance.sfxs;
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
