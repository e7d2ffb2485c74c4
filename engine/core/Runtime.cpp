#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
Runtime* gCurrent = nullptr;
}

Runtime::Runtime(RuntimeOptions o)
    : previous_(gCurrent),
      random_(o.seed),
      resources_(o.resourceRoot),
      prefs_(o.prefs ? std::move(o.prefs) : std::make_unique<MemoryPreferenceStore>()),
      audio_(o.audio ? std::move(o.audio) : std::make_unique<RecordingAudio>()),
      platform_(std::move(o.platform)),
      canvasSize_(o.canvasSize),
      screenSize_(o.screenSize) {
    gCurrent = this;
    tree_ = std::make_unique<Tree>(*this);
}

Runtime::~Runtime() {
    tree_.reset();
    tweens_.Clear();
    slots_.Clear();  // while this is still the current runtime
    gCurrent = previous_;
}

Runtime& Runtime::Current() {
    if (!gCurrent) {
        std::fprintf(stderr, "no engine runtime\n");
        std::abort();
    }
    return *gCurrent;
}

bool Runtime::HasCurrent() { return gCurrent != nullptr; }

Slots& CurrentSlots() {
    static Slots process;
    return gCurrent ? gCurrent->slots() : process;
}

float Runtime::CanvasScale() const {
    if (canvasSize_.x <= 0 || canvasSize_.y <= 0) return 1;
    return std::min(screenSize_.x / canvasSize_.x, screenSize_.y / canvasSize_.y);
}

Vec2 Runtime::ScreenToCanvas(Vec2 s) const {
    // The canvas is centred in the screen at a uniform scale.
    float k = CanvasScale();
    Vec2 offset = (screenSize_ - canvasSize_ * k) * 0.5f;
    return (s - offset) / k;
}

Vec2 Runtime::CanvasToScreen(Vec2 c) const {
    float k = CanvasScale();
    Vec2 offset = (screenSize_ - canvasSize_ * k) * 0.5f;
    return c * k + offset;
}

Vec2 Runtime::ScreenToLocal(const Node& node, Vec2 screen) const {
    return node.WorldTransform().Inverse().Apply(ScreenToCanvas(screen));
}

void Runtime::RunFrame(float dt, const std::function<void()>& draw) {
    if (auto* rec = dynamic_cast<RecordingAudio*>(audio_.get())) rec->Advance(dt);
    tree_->RunFrame(dt, draw);
}

}  // namespace engine
