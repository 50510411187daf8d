// One frame of physics in a busy level: a pile of 200 trigger volumes riding on a moving
// runner, passing 100 trigger volumes that stand along the track, over solid ground.
#include <benchmark/benchmark.h>

#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "support/alloc_counter.h"

namespace gobble {
namespace {

// The pile rides past posts standing 2 units apart, so the track is 100 * 2 = 200 units long.
constexpr int kRiders = 200;
constexpr int kPosts = 100;
constexpr float kSpacing = 2.0f;
constexpr float kSpeed = 10.0f;  // units per second
// A frame is as long as the physics world's fixed tick, so a frame's step advances time by one
// tick's length.
constexpr float kDt = PhysicsWorld::kFixedTick;

// Tallies trigger enters and exits together. The pointer has no check, so it must be set before
// the first callback arrives.
struct Counter : Component {
    int* count = nullptr;
    void OnTriggerEnter(Collider&) override { ++*count; }
    void OnTriggerExit(Collider&) override { ++*count; }
};

struct Level {
    Engine engine;
    SceneObject* runner = nullptr;
    // Every Counter in the level holds this field's address, so a Level must stay where it was
    // built.
    int callbacks = 0;

    explicit Level(bool layerMatrix) {
        PhysicsSettings settings;
        settings.layers = {"Default", "Runner", "Item", "Track", "Hazard"};
        // Layer numbers index the list above: 2 is Item, 3 Track, 4 Hazard. Items against posts (2
        // and 4) stay untouched by these exclusions, as that is the pair being measured.
        if (layerMatrix) {
            settings.SetLayersCollide(2, 2, false);  // pile items never meet each other
            settings.SetLayersCollide(3, 4, false);
            settings.SetLayersCollide(4, 4, false);
            settings.SetLayersCollide(2, 3, false);
        }
        engine.GetSubsystem<PhysicsWorld>().SetSettings(settings);

        auto volume = [&](const char* name, Vec3 at, Vec3 size, bool trigger, int layer,
                          Transform* parent) -> SceneObject& {
            SceneObject& o = engine.CreateObject(name, parent);
            o.SetLayer(layer);
            o.transform().SetLocalPosition(at);
            // The collider's size and trigger flag and the counter's target are all filled in
            // before the batch ends.
            engine.BeginBatch();
            Collider& c = o.AddComponent<Collider>();
            c.size = size;
            c.isTrigger = trigger;
            o.AddComponent<Counter>().count = &callbacks;
            engine.EndBatch();
            return o;
        };

        // Centred at z = 100 and 220 long, the ground spans z = -10 to 210, covering the runner's
        // whole path, with its top at y = 0.
        volume("ground", Vec3(0, -0.5f, kPosts * kSpacing / 2), Vec3(10, 1, kPosts * kSpacing + 20),
               false, 3, nullptr);
        runner = &engine.CreateObject("runner");
        runner->SetLayer(1);
        engine.BeginBatch();
        runner->AddComponent<RigidBody>().isKinematic = true;
        engine.EndBatch();
        for (int i = 0; i < kRiders; ++i)
            volume("item", Vec3(0, 1 + 0.1f * float(i), 0), Vec3(0.6f, 0.1f, 0.6f), true, 2,
                   &runner->transform());
        // Posts cycle through x = -1, 0 and 1. Being 1.5 wide, even one at x = -1 reaches to -0.25
        // and overlaps the 0.6 wide pile, whose edge is at -0.3.
        for (int i = 0; i < kPosts; ++i)
            volume("post", Vec3(float(i % 3) - 1, 1 + 2.0f * float(i % 10), kSpacing * float(i)),
                   Vec3(1.5f, 3, 0.4f), true, 4, nullptr);
    }

    void Frame() {
        Transform& t = runner->transform();
        Vec3 p = t.position() + Vec3(0, 0, kSpeed * kDt);
        // Going back to z = -5 puts the pile clear of the first post at z = 0, so the passes
        // repeat however many frames are run.
        if (p.z > kPosts * kSpacing) p.z = -5;
        t.SetPosition(p);
        engine.Step(kDt);
    }
};

void Run(benchmark::State& state, bool layerMatrix) {
    Level level(layerMatrix);
    for (int i = 0; i < 500; ++i) level.Frame();  // pools and arrays reach their size
    // Enters and exits from the warm-up must not count towards the measured average.
    level.callbacks = 0;
    uint64_t frames = 0;
    testing::AllocationScope allocations;
    for (auto _ : state) {
        level.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations.count()) / double(frames);
    state.counters["callbacks_per_frame"] = double(level.callbacks) / double(frames);
    // The extra one is the ground; the runner has a body but no collider.
    state.counters["colliders"] = kRiders + kPosts + 1;
}

void BM_PhysicsFrame300Colliders(benchmark::State& state) {
    Run(state, true);
}
void BM_PhysicsFrame300CollidersNoLayerMatrix(benchmark::State& state) {
    Run(state, false);
}

BENCHMARK(BM_PhysicsFrame300Colliders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrame300CollidersNoLayerMatrix)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gobble
