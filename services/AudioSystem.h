// Sound effects by name: loads "music/" at start-up, keeps the on/off switch and plays each
// effect on its own short-lived node under "sfx".
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/core/Node.h"
#include "engine/core/Slots.h"

class AudioSystem {
  public:
    // Loads the sounds and the stored switch; builds the "sfx" parent node.
    static void Init();
    // What is wrong with a sound file's bytes, for the start-up check (empty when nothing is): a
    // RIFF WAVE of PCM samples, one or two channels of 8 or 16 bits, with its sample data.
    static std::string CheckClip(const std::string& bytes);
    // Turns sound on or off and stores the choice; playing effects run to their end.
    static void SwitchSound(bool open);
    // Sets the effects' volume in per cent (kept to 0..100) and stores it; every effect started
    // from now on plays at it. Sound off still silences everything.
    static void SetVolume(int32_t percent);
    // Plays the effect when sound is on (the screens' entry point).
    static void PlayOneShotEffect(const std::string& name);
    // Plays one effect; does nothing while sound is off.
    static void playEffect(const std::string& name);
    // Forgets an effect node (called by the effect at its end).
    static void RemoveEffect(engine::Node* go);
    // Pause / resume every living effect (when sound is on).
    void PauseSound();
    void ResumeSound();

    // The switch and the sound table of this runtime.
    static inline engine::PerRuntime<bool, struct IsSoundKey> isSound{true};
    // The effects' volume as the factor each one is played with, 0 to 1.
    static inline engine::PerRuntime<float, struct VolumeKey> volume{1.0f};
    // Every asset of "music/" by name; -1 marks an asset that is not a playable clip.
    static inline engine::PerRuntime<std::map<std::string, engine::ClipId>, struct AllMusicKey> allMusic;
    static inline engine::PerRuntime<AudioSystem> instance;

    engine::NodeRef sfxGo;
    std::vector<engine::NodeRef> sfxs;

  private:
    void CreateParent();
    static inline engine::PerRuntime<std::set<std::string>, struct ReportedMissingKey> reportedMissing_;
};
