// Headless speed of a level with the per-frame trace off and on: the trace should keep a run
// within twice its untraced time. Each iteration reloads level 1 and plays 600 frames (10 s)
// with the built-in player steering, writing the trace to a temporary file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/launch.h"
#include "app/trace.h"
#include "game_types.h"
#ifdef GOBBLE_HAS_DESKTOP
#include "desktop/autoplay.h"
#endif

namespace {

using namespace gobble;

void BM_HeadlessLevel(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    RegisterGameTypes();
    app::ScratchDir data("gobble-trace-bench");
    app::Options options;
    options.dataDir = data.path().string();
    std::FILE* file = std::tmpfile();
    std::unique_ptr<app::Trace> trace;
    if (traced) trace = std::make_unique<app::Trace>(file);
    {
        app::Launch launch;
        if (trace) launch.SetServiceTap([&](Services& s) { trace->WrapServices(s); });
        if (launch.Prepare(options, nullptr) != 0) {
            state.SkipWithError("the content did not open");
            return;
        }
        Engine& engine = launch.engine();
#ifdef GOBBLE_HAS_DESKTOP
        desktop::AutoplayPointer steer(engine, Vec2(540, 960));
#else
        ScriptedPointer steer;
        steer.Press(Vec2(270, 300));
#endif
        engine.SetPointerInput(&steer);
        if (trace) trace->Attach(engine);
        constexpr int kFrames = 600;
        for (auto _ : state) {
            engine.LoadSceneNow(1);
            for (int i = 0; i < kFrames; ++i) {
                engine.Step(1.0f / 60);
                if (trace) trace->EndFrame();
            }
            std::rewind(file);  // keep the file small; the writing is what is measured
        }
        state.SetItemsProcessed(state.iterations() * kFrames);
        if (trace) trace->Detach();
        engine.SetPointerInput(nullptr);
        launch.Quit();
    }
    std::fclose(file);
}
BENCHMARK(BM_HeadlessLevel)->ArgName("traced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
