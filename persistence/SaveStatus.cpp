#include "persistence/SaveStatus.h"

void SaveStatus::Update(const engine::PreferenceStore& store) {
    const bool failing = store.writesFailing();
    if (failing == failing_) return;
    failing_ = failing;
    onChanged(failing);
}
