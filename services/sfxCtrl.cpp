#include "services/sfxCtrl.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "services/AudioSystem.h"

void sfxCtrl::OnBeforeFirstFrame() {
    if (sfx < 0) {
        End();
        return;
    }
    auto& audio = engine::rt().audio();
    totalTime = 2 * audio.ClipLength(sfx);
    AS = audio.Play(sfx, AudioSystem::volume);
}

void sfxCtrl::OnFrame() {
    if (isPause) return;
    curTime += engine::rt().clock().deltaTime();
    if (totalTime <= curTime) End();
}

void sfxCtrl::End() {
    AudioSystem::RemoveEffect(&node());
    node().Destroy();
}

// The engine's audio has no pause, so a paused effect stops its voice and plays the clip again
// from the start when resumed.
void sfxCtrl::PauseSfx() {
    if (isPause) return;
    if (AS >= 0) engine::rt().audio().Pause(AS);
    isPause = true;
}

void sfxCtrl::ResumeSfx() {
    if (!isPause) return;
    if (AS >= 0) engine::rt().audio().Resume(AS);
    isPause = false;
}
