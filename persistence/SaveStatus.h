// Whether the player's progress reaches the disk, for the game screen to say so when it does not.
// It follows the preference store at each save of the player record: false from a save the store
// could not write (a full disk, mostly) to the next one it could.
#pragma once
#include "engine/base/Handlers.h"
#include "engine/core/Slots.h"
#include "engine/store/PreferenceStore.h"

class SaveStatus {
  public:
    // The one of the run (kept in the runtime); the screen root hands it to the screens.
    static inline engine::PerRuntime<SaveStatus> Instance;

    // Whether the last save failed.
    bool failing() const { return failing_; }
    // Told failing() each time it changes.
    engine::Handlers<bool> onChanged;

    // Takes the store's word after a save.
    void Update(const engine::PreferenceStore& store);

  private:
    bool failing_ = false;
};
