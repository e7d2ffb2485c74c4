// One frame dispatch over 1,000 shown components, each node with a running tween.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "TestOptions.h"
#include "engine/core/Runtime.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    // Adds 90 units per second, so 1.5 for a step of 1/60 s.
    void OnFrame() override { angle += engine::rt().clock().deltaTime() * 90.0f; }
};

// Builds the tree once, outside the timed loop, and then times RunFrame alone with a fixed step,
// so the work does not depend on the real clock.
void BM_EngineFrame(benchmark::State& state) {
    engine::Runtime rt{TestOptions()};
    engine::Node* parent = rt.tree().CreateNode("parent");
    for (int i = 0; i < 1000; ++i) {
        engine::Node* n = rt.tree().CreateNode("n", parent);
        n->AddComponent<Spinner>();
        rt.tweens()
            .ScaleTo(*n, {1.2f, 1.2f, 1}, 0.3f)
            .SetLoops(engine::Loop::PingPong)
            .SetEase(engine::Ease::OutSine);
    }
    for (int i = 0; i < 10; ++i) rt.RunFrame(1.0f / 60);  // warm up: starts, buffers grown
    // Read after the warm-up, so that building the 1,000 nodes and their tweens is not charged to
    // the frames.
    uint64_t before = bench::AllocCount();
    int64_t frames = 0;
    for (auto _ : state) {
        rt.RunFrame(1.0f / 60);
        ++frames;
    }
    // An average over the timed frames: 500 allocations in 250 frames give 2.0. With no frames it
    // is 0 instead of a division by zero.
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(bench::AllocCount() - before) / static_cast<double>(frames) : 0.0;
    state.counters["components"] = rt.tree().ShownComponentCount();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
