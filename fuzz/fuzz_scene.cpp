// Arbitrary bytes as a scene or template document, with every component type of the game
// registered: building it must never crash, and neither may a few frames of the built tree on a
// manual clock, with the pointer pressed and released at the middle of the screen and the back
// key pressed once.
//
// One runtime serves every input, so the shipped templates a document names are parsed once; after
// each input everything it built is destroyed and freed and the runtime's per-run state (the
// game's services, the store, the sounds, the seeds) is dropped, so no input sees another's.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/base/JsonShape.h"
#include "app/GameComponents.h"

namespace {

engine::Runtime& Host() {
    static engine::Runtime* rt = new engine::Runtime(fuzz::Options());
    return *rt;
}

// Back to an empty tree and fresh per-run state. A scene switch that an input asked for may
// still build a scene on the way out: that one is torn down as well.
void Reset(engine::Runtime& rt) {
    for (int round = 0; round < 4 && rt.tree().root().childCount() > 0; ++round) {
        for (engine::Node* n : std::vector<engine::Node*>(rt.tree().root().children())) n->Destroy();
        rt.RunFrame(0);
    }
    fuzz::Require(rt.tree().root().childCount() == 0);
    rt.tweens().Clear();
    rt.slots().Clear();
    rt.prefs().DeleteAll();
    rt.SetAudio(std::make_unique<engine::RecordingAudio>());
    rt.platform() = fuzz::Options().platform;
    rt.random().InitState(1);
    rt.clock().SetTimeScale(1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    RegisterGameComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Parsed the way the resources read a template file.
    const std::optional<nlohmann::json> parsed =
        engine::JsonShape::Parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr);
    if (!parsed) return 0;
    const nlohmann::json& doc = *parsed;

    engine::Runtime& rt = Host();
    fuzz::FixTimeAndSeeds();
    engine::Node* top = rt.tree().InstantiateJson(doc);
    // A tree that could not be built leaves nothing behind and says why.
    fuzz::Require(top != nullptr || !rt.tree().lastBuildError().empty());
    if (top) {
        const engine::Vec2 middle = rt.screenSize() * 0.5f;
        constexpr float kFrame = 1.0f / 60;
        for (int i = 0; i < 12; ++i) {
            if (i == 3) rt.input().PressMouse(middle);
            if (i == 5) rt.input().ReleaseMouse(middle);
            if (i == 8) rt.input().PressBackKey();
            rt.RunFrame(kFrame);
        }
        // A long step, as after the program was stalled: timers and tweens jump to their ends.
        rt.RunFrame(2.5f);
        rt.RunFrame(kFrame);
    }
    Reset(rt);
    return 0;
}
