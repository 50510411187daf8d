// Cost of the tween step: many looping tweens on separate objects, as a level's idle food
// items, hazards and HUD pulses make them.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene/scene.h"
#include "platform/tween/tween.h"

namespace gobble {
namespace {

void BM_TweenStep(benchmark::State& state) {
    Engine engine;
    const int objects = int(state.range(0));
    for (int i = 0; i < objects; ++i) {
        auto& o = engine.CreateObject("item");
        o.transform().SetPosition({float(i), 0, 0});
        tween::RotateBy(o, {0, 1, 0},
                        {.duration = 5, .ease = Ease::linear, .loop = LoopType::loop});
        tween::ScaleBy(o, Vec3(1.2f),
                       {.duration = 3, .ease = Ease::easeInOutCubic, .loop = LoopType::pingPong});
        tween::MoveToY(o, 2, {.duration = 1, .ease = Ease::linear, .loop = LoopType::pingPong});
    }
    auto& runner = engine.GetSubsystem<tween::TweenRunner>();
    engine.Step(0.02f);
    for (auto _ : state) {
        engine.Step(0.02f);
        benchmark::DoNotOptimize(runner.count());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(objects) * 3);
}
BENCHMARK(BM_TweenStep)->Arg(100)->Arg(1000);

void BM_TweenStartAndFinish(benchmark::State& state) {
    // Short tweens made and ended all the time (the pile re-seating, the finale's slides).
    Engine engine;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 100; ++i) objects.push_back(&engine.CreateObject("item"));
    float y = 0;
    for (auto _ : state) {
        y += 1;
        for (SceneObject* o : objects)
            tween::MoveTo(*o, {0, y, 0},
                          {.duration = 0.02f, .ease = Ease::easeInOutQuad, .local = true});
        engine.Step(0.02f);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TweenStartAndFinish);

}  // namespace
}  // namespace gobble
