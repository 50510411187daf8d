// A level with a 200-item pile, built from the shipped content and the real food prefab: the
// whole frame (input, Start, physics, per-frame steps, tweens), against a bare Bullet world
// holding the same colliders at the same poses. Both run in one process so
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
    const int items = int(state.range(0));
    PileLevel level(items);
    if (!level.ok) {
        state.SkipWithError("the pile level did not build");
        return;
    }
    // Counted from inside the timed loop, so that the benchmark library's own start-up of the
    // loop is not counted as the game's.
    uint64_t start = 0;
    bool first = true;
    for (auto _ : state) {
        if (first) start = testing::AllocationCount();
        first = false;
        level.Frame();
    }
    const double allocated = double(testing::AllocationCount() - start);
    state.counters["allocs_per_frame"] = allocated / double(state.iterations());
    state.counters["pile"] = double(level.stack->transform().childCount());
    state.counters["broadphase"] =
        double(level.engine->GetSubsystem<PhysicsWorld>().broadphaseEntries());
    state.counters["allocs_per_pickup"] =
        double(level.collectingAllocations) / double(std::max(1, items));
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * kDt, benchmark::Counter::kIsRate);
    // Every timed frame must carry the whole pile: a frame past the finish (or after a loss)
    // would time a smaller scene.
    if (!level.PileIntact(items)) state.SkipWithError("the pile did not last the timed frames");
}
BENCHMARK(BM_PileLevelFrame)
    ->ArgName("items")
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(bench::kFramesBeforeFinish)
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
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The yardstick: a bare Bullet world with one body per collider of the level, each as the game
// first gives it to Bullet (a kinematic object; a trigger without contact response), the game's
// pair filter (the layer matrix; only pairs with a trigger in them, since nothing is dynamic; a
// body never meets the colliders below it), stepped in the game's fixed ticks through the very
// poses the game's colliders take in the frames BM_PileLevelFrame times (recorded from a run of
// the same level, replayed frame by frame). What it leaves out is the game itself: the pile's
// sway, the components, the trigger callbacks, and the one broad-phase entry the game carries
// its pile in.
struct BareBody {
    const SceneObject* object = nullptr;
    bool trigger = false;
    bool hasBody = false;
};

struct BareFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const BareBody*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        const auto* b = static_cast<const BareBody*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a->trigger && !b->trigger) return false;
        if (a->object == b->object) return false;
        const Transform& ta = a->object->transform();
        const Transform& tb = b->object->transform();
        if (a->hasBody && !b->hasBody && tb.IsChildOf(ta)) return false;
        if (b->hasBody && !a->hasBody && ta.IsChildOf(tb)) return false;
        return true;
    }
};

btTransform VolumePose(const Transform& t, const Collider& c) {
    Vec3 p = t.position() + t.rotation() * (c.center * t.lossyScale());
    Quat q = t.rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

void BM_BareBulletSameColliders(benchmark::State& state) {
    const int items = int(state.range(0));
    PileLevel level(items);
    if (!level.ok) {
        state.SkipWithError("the pile level did not build");
        return;
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    BareFilter filter;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<BareBody> infos;
    std::vector<const Collider*> colliders;
    for (const auto& o : level.engine->objects()) {
        auto* c = o->GetComponent<Collider>();
        if (!c || !c->simulated()) continue;
        colliders.push_back(c);
        infos.push_back({o.get(), c->isTrigger, o->GetComponent<RigidBody>() != nullptr});
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
        const Collider* c = colliders[i];
        const Transform& t = c->object().transform();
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
        b->setUserPointer(&infos[i]);
        b->setWorldTransform(VolumePose(t, *c));
        int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b->setCollisionFlags(flags);
        b->forceActivationState(DISABLE_DEACTIVATION);
        const int layer = c->object().layer();
        const int l = layer >= 0 && layer < PhysicsSettings::kMaxLayers ? layer : 0;
        world.addRigidBody(b.get(), int(1u << l), int(level.settings.collides[size_t(l)]));
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(b));
    }
    // The poses of the frames the game benchmark times, recorded from the same run.
    const int frames = bench::kFramesBeforeFinish;
    std::vector<btTransform> poses;
    poses.reserve(size_t(frames) * colliders.size());
    for (int f = 0; f < frames; ++f) {
        level.Frame();
        for (const Collider* c : colliders)
            poses.push_back(VolumePose(c->object().transform(), *c));
    }
    size_t frame = 0;
    for (auto _ : state) {
        const btTransform* at = &poses[(frame++ % size_t(frames)) * colliders.size()];
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->setWorldTransform(at[i]);
        world.stepSimulation(kDt, 8, 0.02f);
    }
    for (auto& b : bodies) world.removeRigidBody(b.get());
    state.counters["colliders"] = double(bodies.size());
    state.counters["pairs"] =
        double(broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}
BENCHMARK(BM_BareBulletSameColliders)
    ->ArgName("items")
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(bench::kFramesBeforeFinish)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace gobble
