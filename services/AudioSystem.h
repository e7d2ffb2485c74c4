// Sound effects by name: loads "music/" at start-up, keeps the on/off switch and plays each
// effect on its own short-lived node under "sfx".
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Node.h"

class SfxRoot;

class AudioSystem {
  public:
    // Loads the sounds and the stored switch; builds the "sfx" parent node.
    static void Init();
    // Turns sound on or off and stores the choice; playing effects run to their end.
    static void SwitchSound(bool open);
    // Plays the effect when sound is on (the screens' entry point).
    static void PlayOneShotEffect(const std::string& name);
    // Plays one effect; does nothing while sound is off.
    static void playEffect(const std::string& name);
    // Forgets an effect node (called by the effect at its end).
    static void RemoveEffect(engine::Node* go);
    // Pause / resume every living effect (when sound is on).
    void PauseSound();
    void ResumeSound();

    static inline bool isSound = true;
    // Every asset of "music/" by name; -1 marks an asset that is not a playable clip.
    static inline std::map<std::string, engine::ClipId> allMusic;
    static AudioSystem instance;

    engine::NodeRef sfxGo;
    std::vector<engine::NodeRef> sfxs;

    // Called when the "sfx" node's runtime goes away.
    static void ForgetRuntime(const SfxRoot* marker);

  private:
    void CreateParent();
    SfxRoot* marker_ = nullptr;
    static inline std::set<std::string> reportedMissing_;
};
