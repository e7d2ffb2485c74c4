// Everything the game takes from the engine, in one object per run. The game reaches the
// current one through engine::rt(); tests make their own (a manual clock: RunFrame(dt)).
#pragma once
#include <memory>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Platform.h"
#include "engine/core/Resources.h"
#include "engine/core/Slots.h"
#include "engine/core/Tree.h"
#include "engine/core/Tween.h"
#include "engine/store/PreferenceStore.h"

namespace engine {

struct RuntimeOptions {
    std::unique_ptr<PreferenceStore> prefs;  // default: in memory
    std::unique_ptr<Audio> audio;            // default: RecordingAudio
    std::filesystem::path resourceRoot;      // the folder of resources/; the program gives it
    Platform platform{};
    Vec2 canvasSize{1080, 1920};  // the root rectangle, in canvas units
    Vec2 screenSize{540, 960};    // pixels of the game's viewport
    uint32_t seed = 1;
};

class Runtime {
  public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime made last and still alive.
    static Runtime& Current();
    static bool HasCurrent();

    Clock& clock() { return clock_; }
    Random& random() { return random_; }
    TweenManager& tweens() { return tweens_; }
    Tree& tree() { return *tree_; }
    Resources& resources() { return resources_; }
    PreferenceStore& prefs() { return *prefs_; }
    Audio& audio() { return *audio_; }
    Platform& platform() { return platform_; }
    Input& input() { return input_; }
    // The game's per-run state, by type (see Slots).
    Slots& slots() { return slots_; }

    // Canvas: root rectangle size in canvas units, drawn uniformly scaled into the screen.
    Vec2 canvasSize() const { return canvasSize_; }
    Vec2 screenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }
    float CanvasScale() const;  // screen pixels per canvas unit
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
    // Screen point into a node's local space (origin at its pivot). Always succeeds for
    // non-degenerate transforms.
    Vec2 ScreenToLocal(const Node& node, Vec2 screen) const;

    // One frame on the manual clock: tree.RunFrame(dt) with input edges cleared after it.
    void RunFrame(float unscaledSeconds, const std::function<void()>& draw = {});
    // Replaces the preference store (start-up opens the real one).
    void SetPrefs(std::unique_ptr<PreferenceStore> p) { prefs_ = std::move(p); }
    void SetAudio(std::unique_ptr<Audio> a) { audio_ = std::move(a); }

  private:
    Runtime* previous_ = nullptr;
    Clock clock_;
    Random random_;
    TweenManager tweens_;
    Resources resources_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<Audio> audio_;
    Platform platform_;
    Input input_;
    Vec2 canvasSize_, screenSize_;
    Slots slots_;                 // outlives the tree: components read it while freed
    std::unique_ptr<Tree> tree_;  // last: its nodes may use the rest while freed
};

inline Runtime& rt() { return Runtime::Current(); }

}  // namespace engine
