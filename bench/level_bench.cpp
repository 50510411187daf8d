// A level with a 200-item pile, built from the shipped content and the real food prefab: the
// whole frame (input, Start, physics, per-frame steps, tweens), against a bare Bullet world
// holding the same colliders with the pile moving the same way. Both run in one process so
// that their ratio is measured under the same conditions.
//
// The level is bench/pile_level.h's. Each benchmark frame is one 1/60 s step once the pile is
// built.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "pile_level.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "runner/player_controller.h"
#include "support/alloc_counter.h"

namespace gobble {
namespace {

using bench::kDt;
using bench::PileLevel;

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
