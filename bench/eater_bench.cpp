// The finale's five eaters, headless: the frame cost while all five chew (jaw strokes, face
// sequences, the eating animations and the blink animations), and the heap allocations of
// those frames. Built from the real eater prefab through the five-eater showcase.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "stack_loss/mouth_animation.h"
#include "support/alloc_counter.h"
#include "support/eater_showcase.h"

namespace gobble {
namespace {

double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void BM_FiveEatersChewing(benchmark::State& state) {
    // Mouths open at once and the eating starts at once, so chewing runs from 2 s to 15 s.
    testing::EaterShowcase show(0, 0);
    if (!show.built) {
        state.SkipWithError(show.Problems().c_str());
        return;
    }
    const float dt = 1 / 60.0f;
    for (int i = 0; i < 150; ++i) show.engine.Step(dt);  // 2.5 s: chewing
    SkinnedMesh* jaw = show.engine.Find("Eater5/Head")->GetComponent<MouthAnimation>()->mouth.get();
    uint64_t allocations = 0, frames = 0, strokes = 0;
    for (auto _ : state) {
        float before = jaw->GetBlendShapeWeight(0);
        testing::AllocationScope scope;
        show.engine.Step(dt);
        allocations += scope.count();
        strokes += jaw->GetBlendShapeWeight(0) != before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        double(allocations) / double(std::max<uint64_t>(frames, 1));
    // The share of frames in which the jaw moved: the eaters were chewing all along.
    state.counters["jaw_moving"] = double(strokes) / double(std::max<uint64_t>(frames, 1));
}

BENCHMARK(BM_FiveEatersChewing)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)  // 10 s of chewing at 60 frames a second
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace gobble
