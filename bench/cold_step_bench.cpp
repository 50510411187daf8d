// The 200-item pile level's game step when something else has been through the caches between
// two steps, as the drawer is in a window: Mesa's software rasteriser walks tens of megabytes of
// vertices, tiles and pixels a frame, so the next step finds none of the game's objects cached.
// 0 MiB is the warm step of BM_PileLevelFrame/200; 2 MiB is more than a core's own caches hold
// but leaves the shared last-level cache alone; 64 MiB is more than any cache here holds, as
// after a drawn frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "pile_level.h"

namespace gobble {
namespace {

void BM_PileLevelFrameAfterEviction(benchmark::State& state) {
    bench::PileLevel level(200);
    if (!level.ok) {
        state.SkipWithError("the pile level did not build");
        return;
    }
    std::vector<char> other(size_t(state.range(0)) << 20, 1);
    char c = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < other.size(); i += 64) other[i] = char(other[i] + ++c);
        state.ResumeTiming();
        level.Frame();
    }
    benchmark::DoNotOptimize(other.data());
}
BENCHMARK(BM_PileLevelFrameAfterEviction)
    ->ArgName("MiB")
    ->Arg(0)
    ->Arg(2)
    ->Arg(64)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(bench::kFramesBeforeFinish);

}  // namespace
}  // namespace gobble
