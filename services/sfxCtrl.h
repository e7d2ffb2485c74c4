// One playing sound effect: plays its clip before its first frame and removes its node once
// twice the clip's length of scaled time has passed.
#pragma once
#include "engine/core/Audio.h"
#include "engine/core/Component.h"

class sfxCtrl : public engine::Component {
  public:
    engine::ClipId sfx = -1;  // the clip; -1 = nothing to play
    float totalTime = 0;      // lifetime: twice the clip's length
    float curTime = 0;        // seconds lived so far
    bool isPause = false;     // paused effects neither play nor age
    engine::VoiceId AS = -1;  // the voice playing the clip

    void OnBeforeFirstFrame() override;
    void OnFrame() override;
    void PauseSfx();
    void ResumeSfx();

  private:
    void End();
};
