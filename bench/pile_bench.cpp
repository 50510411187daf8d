// The runner's frame cost with a pile of food on its head: the sway walk, each item's return
// to place, its fall test and its mouth test, and the physics triggers of the pile. The cost
// per item should stay about constant as the pile grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "runner/pile_rig.h"

namespace gobble {
namespace {

using testing::WeavingPile;

double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// Weaving frames of a pile of state.range(0) items, with or without the items' colliders.
void MeasurePileFrames(benchmark::State& state, bool withColliders) {
    const int items = int(state.range(0));
    WeavingPile rig(items);
    if (!withColliders)
        for (const auto& o : rig.engine.objects())
            if (auto* c = o->GetComponent<Collider>()) rig.engine.Destroy(*c);
    for (int i = 0; i < 100; ++i) rig.Weave();
    for (auto _ : state) rig.Weave();
    state.counters["items"] = double(rig.pileHeight());
    state.counters["per_item"] =
        benchmark::Counter(double(state.iterations()) * double(items),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PileFrame(benchmark::State& state) {
    MeasurePileFrames(state, true);
}

// The same pile without colliders on its items: the game's own per-item work alone.
void BM_PileFrameNoPhysics(benchmark::State& state) {
    MeasurePileFrames(state, false);
}

void PileSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("items")
        ->Arg(50)
        ->Arg(200)
        ->Arg(500)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(300)
        ->Repetitions(5)
        ->ComputeStatistics("min", Min)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_PileFrame)->Apply(PileSizes);
BENCHMARK(BM_PileFrameNoPhysics)->Apply(PileSizes);

}  // namespace
}  // namespace gobble
