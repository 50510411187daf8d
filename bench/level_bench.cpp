// A level with a 200-item pile, built from the shipped content and the real food prefab: the
// whole frame (input, Start, physics, per-frame steps, tweens), against a bare Bullet world
// holding the same colliders with the pile moving the same way. Both run in one process so
// that their ratio is measured under the same conditions.
//
// The level is the first level with its food replaced by `items` food items in a line along
// the track, every 0.45 units from z = 2 (closer
// for more than 222, so that all fit on the track); a finger held near the middle of the screen,
// swaying a little, runs the runner through all of them. Each benchmark frame is one 1/60 s step
// once the pile is built.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "game_types.h"
#include "platform/content/content.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "runner/player_controller.h"
#include "support/alloc_counter.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60;

struct PileLevel {
    ScriptedPointer pointer;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<content::Content> content;
    PlayerController* runner = nullptr;
    SceneObject* stack = nullptr;
    bool ok = false;
    PhysicsSettings settings;

    // `run`: run the runner through the items until they are all on the pile; otherwise they
    // wait on the track, spinning and pulsing, the runner standing still.
    explicit PileLevel(int items, bool run = true) {
        RegisterGameTypes();
        engine = std::make_unique<Engine>(Services{.pointer = &pointer});
        const std::filesystem::path root = std::filesystem::path(GOBBLE_SOURCE_DIR) / "content";
        content = content::Content::Open(root, problems);
        if (!content) return;
        std::vector<std::string> errors;
        settings = LoadPhysicsSettings((root / "physics.json").string(), errors);
        engine->GetSubsystem<PhysicsWorld>().SetSettings(settings);
        if (!content->BuildScene(*engine, 1, problems)) return;
        SceneObject* food = engine->Find("Food");
        if (!food) return;
        for (Transform* t : food->transform().children()) engine->Destroy(t->object());
        engine->Step(kDt);
        const float spacing = std::min(0.45f, 100.0f / float(items));
        for (int i = 0; i < items; ++i) {
            SceneObject* item =
                content->Instantiate(*engine, "food_item", &food->transform(), problems);
            if (!item) return;
            // Running: one line the runner goes through. Waiting: five lanes, a unit apart.
            item->transform().SetPosition(run ? Vec3(0, 0.5f, 2 + spacing * float(i))
                                              : Vec3(float(i % 5) - 2, 0.5f, 2 + float(i / 5)));
        }
        for (const auto& o : engine->objects())
            if (auto* p = o->GetComponent<PlayerController>()) runner = p;
        if (!runner || !runner->stack) return;
        stack = &*runner->stack;
        if (!run) {
            for (int frame = 0; frame < 120; ++frame) engine->Step(kDt);
            ok = true;
            return;
        }
        pointer.Press(Vec2(270, 300));
        // Run until every item is on the pile (or the track ends).
        testing::AllocationScope collecting;
        for (int frame = 0; frame < 60 * 60 && stack->transform().childCount() < items; ++frame)
            Frame();
        collectingAllocations = collecting.count();
        ok = stack->transform().childCount() > 0;
        if (!ok) {
            Vec3 at = runner->playerMain->transform().position();
            std::fprintf(stderr,
                         "pile level: nothing was collected; runner at %g %g %g, %zu objects\n",
                         at.x, at.y, at.z, engine->objects().size());
        }
    }
    ~PileLevel() {
        if (!ok && !problems.empty())
            std::fprintf(stderr, "pile level: %s\n", problems.front().ToString().c_str());
    }
    std::vector<content::Problem> problems;
    int frames = 0;
    uint64_t collectingAllocations = 0;  // in the frames that built the pile

    // One frame, the finger swaying a little about the middle (a drag starts the run).
    void Frame() {
        pointer.MoveTo(Vec2(270 + ((++frames / 8) % 2 ? 3.0f : -3.0f), 300));
        engine->Step(kDt);
    }
};

void BM_PileLevelFrame(benchmark::State& state) {
    PileLevel level(int(state.range(0)));
    if (!level.ok) {
        state.SkipWithError("the pile level did not build");
        return;
    }
    testing::AllocationScope allocations;
    for (auto _ : state) level.Frame();
    state.counters["allocs_per_frame"] = double(allocations.count()) / double(state.iterations());
    state.counters["pile"] = double(level.stack->transform().childCount());
    state.counters["allocs_per_pickup"] =
        double(level.collectingAllocations) / double(std::max(1, int(state.range(0))));
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * kDt, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PileLevelFrame)
    ->ArgName("items")
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Food waiting on the track: each item spins and pulses, nothing else happens.
void BM_IdleFoodFrame(benchmark::State& state) {
    PileLevel level(int(state.range(0)), false);
    if (!level.ok) {
        state.SkipWithError("the level did not build");
        return;
    }
    testing::AllocationScope allocations;
    for (auto _ : state) level.engine->Step(kDt);
    state.counters["allocs_per_frame"] = double(allocations.count()) / double(state.iterations());
}
BENCHMARK(BM_IdleFoodFrame)
    ->ArgName("items")
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The yardstick: a bare Bullet world with the level's colliders as they are once the pile is
// built (every collider a kinematic object, as the game gives them to Bullet), the pile and the
// runner carried forward each frame at the runner's speed, stepped in the game's fixed ticks.
void BM_BareBulletSameColliders(benchmark::State& state) {
    PileLevel level(int(state.range(0)));
    if (!level.ok) {
        state.SkipWithError("the pile level did not build");
        return;
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> carried;
    Transform* body = &level.runner->playerMain->transform();
    for (const auto& o : level.engine->objects()) {
        auto* c = o->GetComponent<Collider>();
        if (!c || !c->simulated()) continue;
        Transform& t = o->transform();
        Vec3 s = glm::abs(t.lossyScale()) * glm::abs(c->size);
        std::unique_ptr<btCollisionShape> shape;
        switch (c->shapeKind()) {
            case ColliderShape::Box:
                shape = std::make_unique<btBoxShape>(btVector3(s.x, s.y, s.z) * 0.5f);
                break;
            case ColliderShape::Sphere:
                shape = std::make_unique<btSphereShape>(s.x * 0.5f);
                break;
            case ColliderShape::Capsule:
                shape = std::make_unique<btCapsuleShape>(s.x * 0.5f, std::max(s.y - s.x, 0.01f));
                break;
        }
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
        auto b = std::make_unique<btRigidBody>(info);
        Vec3 p = t.position() + t.rotation() * (c->center * t.lossyScale());
        Quat q = t.rotation();
        b->setWorldTransform(
            btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
        int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b->setCollisionFlags(flags);
        b->forceActivationState(DISABLE_DEACTIVATION);
        int layer = o->layer() >= 0 && o->layer() < PhysicsSettings::kMaxLayers ? o->layer() : 0;
        world.addRigidBody(b.get(), int(1u << layer), int(level.settings.collides[size_t(layer)]));
        bool riding = false;
        for (Transform* up = &t; up; up = up->parent()) riding |= up == body;
        if (riding) carried.push_back(b.get());
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(b));
    }
    const float speed = level.runner->playerSpeed * 10;
    for (auto _ : state) {
        btVector3 step(0, 0, speed * kDt);
        for (btRigidBody* b : carried) {
            btTransform tr = b->getWorldTransform();
            tr.setOrigin(tr.getOrigin() + step);
            b->setWorldTransform(tr);
        }
        world.stepSimulation(kDt, 8, 0.02f);
    }
    for (auto& b : bodies) world.removeRigidBody(b.get());
    state.counters["colliders"] = double(bodies.size());
    state.counters["carried"] = double(carried.size());
}
BENCHMARK(BM_BareBulletSameColliders)
    ->ArgName("items")
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace gobble
