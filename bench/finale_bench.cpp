// A frame of the finale with a 200-item pile: 14, 17, 20 and 23 items on mouths 1 to 4 and 126
// on mouth 5, every share sinking into its mouth while each item tests its height against the
// mouth, with the items' triggers riding along. Reports the frame's cost and the heap
// allocations of a steady frame (the goal is none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/content/content.h"
#include "platform/physics/physics_settings.h"
#include "stack_loss/finale_rig.h"
#include "support/alloc_counter.h"

namespace gobble {
namespace {

double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// Times `frame` once per iteration and reports the heap allocations per frame and how many
// items mouth 5 holds at the end.
template <class Frame, class OnMouth5>
void MeasureFrames(benchmark::State& state, Frame frame, OnMouth5 onMouth5) {
    testing::AllocationScope allocations;
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations.count()) / double(frames);
    state.counters["on_mouth_5"] = double(onMouth5());
}

// Both finales: 250 steady frames, five repetitions, the fastest and the median.
void FinaleArgs(benchmark::internal::Benchmark* b) {
    b->ArgName("items")
        ->Arg(200)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(250)
        ->Repetitions(5)
        ->ComputeStatistics("min", Min)
        ->ReportAggregatesOnly(true);
}

void BM_FinaleFrame(benchmark::State& state) {
    testing::FinaleRig rig;
    rig.FoodPile(int(state.range(0)));
    rig.StartFinale();
    // Every share has been sent, is being eaten and has raised its LevelComplete (at 9.8 s and
    // 10.45 s); mouth 5's share sinks until 16.45 s.
    rig.Run(10.5f);
    MeasureFrames(
        state, [&] { rig.Frame(); }, [&] { return rig.ShareSize(5); });
}

BENCHMARK(BM_FinaleFrame)->Apply(FinaleArgs);

}  // namespace
}  // namespace gobble

namespace gobble {
namespace {

// The same finale in the shipped level 1: its finale area with the eaters it places (animating
// as their mouths open and eat, whatever eaters the content has), its HUD and camera, with
// 200 shipped food items put on the runner's head at the finish line. Run from the repository
// root, where the content folder is. Among the frames are those in which items of mouth 5's
// share reach the mouth and hide their shapes.
void BM_ShippedFinaleFrame(benchmark::State& state) {
    const std::string root = "content";
    RegisterGameTypes();
    Engine engine;
    std::vector<std::string> errors;
    engine.GetSubsystem<PhysicsWorld>().SetSettings(
        LoadPhysicsSettings(root + "/physics.json", errors));
    std::vector<content::Problem> problems;
    auto c = content::Content::Open(root, problems);
    if (!c || !c->BuildScene(engine, 1, problems)) {
        state.SkipWithError("content/ level 1 does not load (run from the repository root)");
        return;
    }
    SceneObject* player = engine.Find("Player");
    PlayerController& runner = *player->GetComponent<PlayerController>();
    player->transform().SetPosition(Vec3(0, 0.5f, 109));
    std::vector<Collectible*> food;
    SceneObject& spare = engine.CreateObject("spare");
    spare.transform().SetPosition(Vec3(0, -20, 0));  // out of every trigger's way
    for (int i = 0; i < int(state.range(0)); ++i)
        if (SceneObject* item = c->Instantiate(engine, "food_item", &spare.transform(), problems))
            food.push_back(item->GetComponent<Collectible>());
    engine.Step(1.0f / 60);
    for (Collectible* f : food) {
        f->isCollided = true;
        f->PlayerIsCollided();
        f->object().transform().SetLocalScale(Vec3(1));
        runner.AddItemOnHead(f->object());
    }
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);
    runner.gameOver = true;
    runner.bottomMostItemOnHead->GetComponent<Unhinge>()->FoodMouth();
    for (int i = 0; i < 630; ++i) engine.Step(1.0f / 60);  // 10.5 s: all five shares sinking

    MeasureFrames(
        state, [&] { engine.Step(1.0f / 60); },
        [&] { return runner.mouthStacks[4]->transform().childCount(); });
}

BENCHMARK(BM_ShippedFinaleFrame)->Apply(FinaleArgs);

}  // namespace
}  // namespace gobble
