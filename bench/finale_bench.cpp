// A frame of the finale with a 200-item pile: 14, 17, 20 and 23 items on mouths 1 to 4 and 126
// on mouth 5, every share sinking into its mouth while each item tests its height against the
// mouth, with the items' triggers riding along. Reports the frame's cost and the heap
// allocations of a steady frame (the goal is none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "stack_loss/finale_rig.h"
#include "support/alloc_counter.h"

namespace gobble {
namespace {

double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void BM_FinaleFrame(benchmark::State& state) {
    testing::FinaleRig rig;
    rig.FoodPile(int(state.range(0)));
    rig.StartFinale();
    // Every share has been sent, is being eaten and has raised its LevelComplete (at 9.8 s and
    // 10.45 s); mouth 5's share sinks until 16.45 s.
    rig.Run(10.5f);
    testing::AllocationScope allocations;
    int64_t frames = 0;
    for (auto _ : state) {
        rig.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations.count()) / double(frames);
    state.counters["on_mouth_5"] = double(rig.ShareSize(5));
}

BENCHMARK(BM_FinaleFrame)
    ->ArgName("items")
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(250)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace gobble
