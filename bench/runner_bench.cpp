// Channel raises against direct calls, and the runner's frame cost after a short and a long
// stretch of continuous dragging (the sideways smoothing must not grow with play time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "runner/runner_rig.h"
#include "runner/sequence_per_drag.h"

namespace gobble {
namespace {

using testing::RunnerRig;

struct Counter : Component {
    int count = 0;
    void Count(int v) { count += v; }
    static void Describe(TypeInfo<Counter>& t) { t.Operation<&Counter::Count>("Count"); }
};

void BM_Raise(benchmark::State& state) {
    RegisterGameTypes();
    Registry::Global().Register<Counter>("BenchCounter");
    Engine engine;
    IntEvent& channel = engine.assets().Create<IntEvent>("ch");
    SceneObject& o = engine.CreateObject("listeners");
    Counter& counter = o.AddComponent<Counter>();
    o.SetActive(false);
    for (int i = 0; i < state.range(0); ++i) {
        IntListener& l = o.AddComponent<IntListener>();
        l.gameEvent = &channel;
        l.response.Add(counter, "Count");
    }
    o.SetActive(true);
    for (auto _ : state) channel.Raise(1);
    benchmark::DoNotOptimize(counter.count);
}
BENCHMARK(BM_Raise)->Arg(1)->Arg(8);

__attribute__((noinline)) void CallCount(Counter& c, int v) {
    c.Count(v);
}

void BM_DirectCall(benchmark::State& state) {
    Engine engine;
    SceneObject& o = engine.CreateObject("receiver");
    Counter& counter = o.AddComponent<Counter>();
    const int64_t n = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < n; ++i) CallCount(counter, 1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.count);
}
BENCHMARK(BM_DirectCall)->Arg(1)->Arg(8);

// The yardstick for a raise: the same calls, each through its own std::function.
void BM_StdFunctionCall(benchmark::State& state) {
    Engine engine;
    SceneObject& o = engine.CreateObject("receiver");
    Counter& counter = o.AddComponent<Counter>();
    std::vector<std::function<void(const int&)>> calls;
    for (int64_t i = 0; i < state.range(0); ++i)
        calls.emplace_back([&counter](const int& v) { counter.Count(v); });
    for (auto _ : state) {
        for (const auto& f : calls) f(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.count);
}
BENCHMARK(BM_StdFunctionCall)->Arg(1)->Arg(8);

// The finger moves right at a steady 6 px per frame, or zigzags (9 px right for 20 frames,
// 7 px left for 20) so that the sideways target keeps changing.
enum Pattern { kSteady = 0, kZigzag = 1 };

float NextX(float x, int64_t frame, int pattern) {
    if (pattern == kSteady) return x + 6.0f;
    return x + ((frame / 20) % 2 ? -7.0f : 9.0f);
}

// Whichever case is measured first in a process came out markedly slower than when measured
// later; a throwaway run of a third of a second first keeps the cases comparable.
void WarmUpOnce() {
    static const bool done = [] {
        RunnerRig rig(2.0f, 1);
        float x = 500;
        rig.Press(x, 100);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(330);
        for (int64_t frame = 0; std::chrono::steady_clock::now() < until; ++frame)
            rig.DragTo(x = NextX(x, frame, kZigzag), 100);
        return true;
    }();
    (void)done;
}

// Drags for state.range(0) seconds at 60 frames per second, then measures one frame of the
// same drag per iteration.
void DragAndMeasure(benchmark::State& state, RunnerRig& rig, int pattern) {
    float x = 500;
    int64_t frame = 0;
    rig.Press(x, 100);
    const int64_t warmup = state.range(0) * 60;
    for (; frame < warmup; ++frame) rig.DragTo(x = NextX(x, frame, pattern), 100);
    for (auto _ : state) {
        rig.pointer.MoveTo(Vec2(x = NextX(x, frame++, pattern), 100));
        rig.engine.Step(RunnerRig::kDt);
    }
}

// Arguments: seconds of dragging before measuring (at 60 fps), pattern. The measured frames go
// on dragging, so they are fixed at 600 (ten more seconds) to stay near the stated play time.
void BM_RunnerFrame(benchmark::State& state) {
    WarmUpOnce();
    RunnerRig rig(2.0f, 1);
    rig.AddPileItems(3);
    const int pattern = int(state.range(1));
    DragAndMeasure(state, rig, pattern);
    state.counters["smoothing"] = double(rig.runner->smoothingSequenceCount());
}
BENCHMARK(BM_RunnerFrame)
    ->ArgNames({"seconds", "zigzag"})
    ->Args({10, kSteady})
    ->Args({600, kSteady})
    ->Args({10, kZigzag})
    ->Args({600, kZigzag})
    ->Iterations(600)
    ->Repetitions(20)
    // The fastest repetition is the least disturbed by other work on the machine.
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                            return *std::min_element(v.begin(), v.end());
                        })
    ->ReportAggregatesOnly(true);

using testing::SequencePerDrag;

void BM_SequencePerDragFrame(benchmark::State& state) {
    RunnerRig rig(2.0f, 1);
    Registry::Global().Register<SequencePerDrag>("BenchSequencePerDrag");
    SceneObject& o = rig.engine.CreateObject("reference");
    auto& reference = o.AddComponent<SequencePerDrag>();
    o.SetActive(false);
    rig.Bind<Vector3Listener>(o, rig.delta, reference, "ScreenTouchDelta");
    o.SetActive(true);
    // Only the reference listens: the runner's own smoothing stays out of the figure.
    rig.runner->object().SetActive(false);
    DragAndMeasure(state, rig, kZigzag);
    state.counters["sequences"] = double(rig.engine.scheduler().count());
}
BENCHMARK(BM_SequencePerDragFrame)->ArgName("seconds")->Arg(10)->Arg(600)->Iterations(600);

}  // namespace
}  // namespace gobble
