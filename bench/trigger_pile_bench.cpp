// Triggers piled on one spot: N of them make N(N-1)/2 overlapping pairs, of which the physics
// keeps at most PhysicsWorld::kMaxPairs. The first tick (all pairs found) and the steady ticks
// after it, with the pairs kept and the allocations made.
#include <benchmark/benchmark.h>

#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "support/alloc_counter.h"

namespace gobble {
namespace {

void Pile(Engine& engine, int n) {
    engine.BeginBatch();
    for (int i = 0; i < n; ++i) {
        Collider& c = engine.CreateObject("zone").AddComponent<Collider>();
        c.isTrigger = true;
    }
    engine.EndBatch();
}

void BM_TriggerPileFirstTick(benchmark::State& state) {
    const int n = int(state.range(0));
    int pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        Pile(*engine, n);
        state.ResumeTiming();
        engine->GetSubsystem<PhysicsWorld>().Tick();
        pairs = engine->GetSubsystem<PhysicsWorld>().trackedPairs();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["pairs"] = pairs;
}
BENCHMARK(BM_TriggerPileFirstTick)->Arg(200)->Arg(2000)->Arg(14000)->Unit(benchmark::kMillisecond);

void BM_TriggerPileSteadyTick(benchmark::State& state) {
    Engine engine;
    Pile(engine, int(state.range(0)));
    PhysicsWorld& world = engine.GetSubsystem<PhysicsWorld>();
    world.Tick();
    world.Tick();
    testing::AllocationScope allocs;
    for (auto _ : state) world.Tick();
    state.counters["pairs"] = world.trackedPairs();
    state.counters["allocs/tick"] =
        benchmark::Counter(double(allocs.count()) / double(state.iterations()));
}
BENCHMARK(BM_TriggerPileSteadyTick)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gobble
