#include "services/InitScript.h"

#include "engine/core/Runtime.h"
#include "engine/store/PreferenceStore.h"
#include "persistence/GameUser.h"
#include "persistence/Storage.h"
#include "services/AudioSystem.h"
#include "services/Localization.h"
#include "services/utils.h"

void InitScript::InitAll() {
    if (*alreadyInited) return;
    // Set before the work starts, so a call made from within one of the services returns at once.
    alreadyInited = true;

    auto& r = engine::rt();
    r.input().SetMultiTouchEnabled(false);
    r.clock().SetTargetFrameRate(60);
    utils::UpdateRandomState(-1);
    {
        // Everything below reads stored values, so the guarded store comes first; the reads
        // share one snapshot of the file.
        engine::PreferenceStore::Reads reads(r.prefs());
        Storage::Init(Storage::FixedSalt());
        Localization::Init();
        AudioSystem::Init();
        GameUser::ReadFromLocal();
    }
    switch (r.platform().kind) {
        case engine::PlatformKind::IOS:
            isLoginGameCenter = true;
            break;
        case engine::PlatformKind::Android:
            isLoginGameCenter = false;
            break;
        // Other platforms keep the flag's present value, which starts as false.
        default:
            break;
    }
}
