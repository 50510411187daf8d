// The desktop drawer on the 200-item pile level (bench/pile_level.h): one drawn frame is the
// game's step, the 3D pass and the HUD in a 540x960 window, finished on the GPU (glFinish; no
// buffer swap, so the display's refresh does not pace it). Counts the allocations our code makes
// through operator new in steady frames (the GL driver's own mallocs are not ours and not
// counted). Needs a display: under Xvfb with Mesa's software GL,
//   xvfb-run -a -s "-screen 0 540x960x24" build/default/gobble_bench --benchmark_filter=Draw
// Without one it reports an error and times nothing.
#ifdef GOBBLE_HAS_DESKTOP
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "desktop/gl.h"
#include "desktop/hud.h"
#include "desktop/renderer.h"
#include "desktop/window_session.h"
#include "pile_level.h"
#include "platform/heap.h"
#include "support/alloc_counter.h"

namespace gobble {
namespace {

using bench::PileLevel;

void BM_DrawnPileLevelFrame(benchmark::State& state) {
    KeepFreedMemoryForNextFrames();  // as the desktop player does at start-up
    const int width = int(state.range(1)), height = int(state.range(2));
    desktop::WindowSession window;
    if (window.Open("gobble draw bench", width, height) != 0) {
        state.SkipWithError("no display to draw in");
        return;
    }
    desktop::Renderer renderer;
    desktop::Hud hud;
    std::string error;
    const std::string content = (std::filesystem::path(GOBBLE_SOURCE_DIR) / "content").string();
    if (!renderer.Init(error) || !hud.Init(content, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int items = int(state.range(0));
    PileLevel level(items);
    if (!level.ok) {
        state.SkipWithError("the pile level did not build");
        return;
    }
    const Vec2 pixels = window.drawableSize();
    auto frame = [&] {
        level.Frame();
        renderer.Draw(*level.engine, int(pixels.x), int(pixels.y));
        hud.Draw(*level.engine, int(pixels.x), int(pixels.y));
        glFinish();
    };
    for (int i = 0; i < 30; ++i) frame();  // buffers and glyphs reach their sizes
    // Counted from inside the timed loop, so that the benchmark library's own start-up of the
    // loop is not counted as the game's.
    uint64_t start = 0;
    bool first = true;
    for (auto _ : state) {
        if (first) start = testing::AllocationCount();
        first = false;
        frame();
    }
    const double allocated = double(testing::AllocationCount() - start);
    state.counters["allocs_per_frame"] = allocated / double(state.iterations());
    state.counters["draw_calls"] = renderer.drawCalls();
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (!level.PileIntact(items)) state.SkipWithError("the pile did not last the timed frames");
}
BENCHMARK(BM_DrawnPileLevelFrame)
    ->ArgNames({"items", "w", "h"})
    ->Args({200, 540, 960})
    ->Args({200, 1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();

}  // namespace
}  // namespace gobble
#endif
