#pragma once
// The simulation behind Collider and RigidBody: one Bullet world per engine, stepped in fixed
// ticks, with trigger enter/leave found by comparing each tick's touching pairs with the
// tick before. Created on first use by engine.GetSubsystem<PhysicsWorld>() (every enabled
// Collider or RigidBody does that).
#include <cstdint>
#include <memory>

#include "platform/physics/physics_settings.h"
#include "platform/scene/engine.h"

namespace gobble {

class Collider;
class RigidBody;
class TriggerGroup;

class PhysicsWorld : public Subsystem {
  public:
    static constexpr Stage kStage = Stage::Physics;
    static constexpr float kFixedTick = 0.02f;
    // Ticks that have come due beyond this many in one frame are dropped, so that a long
    // frame slows the simulation down instead of stalling the next frames.
    static constexpr int kMaxTicksPerFrame = 8;
    // Pairs of overlapping volumes the simulation tracks at most; beyond it, new overlaps are
    // ignored (with one line on stderr), so the memory and time of a tick stay bounded.
    static constexpr int kMaxPairs = 16384;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Runs as many fixed ticks as have come due, each followed by its trigger callbacks.
    void Step(float dt) override;
    void OnSceneUnload() override;
    void OnSceneGone() override;
    // One fixed tick now, with its trigger callbacks.
    void Tick();

    // Layers, collision matrix and gravity; applies to every body at once.
    void SetSettings(const PhysicsSettings& settings);
    const PhysicsSettings& settings() const;

    uint64_t tickCount() const;
    int bodyCount() const;  // registered colliders and rigid bodies, one per simulated body
    // What the world holds for them, those of a scene that has gone and not yet freed included.
    int entriesHeld() const;
    int touchingTriggerPairs() const;  // pairs overlapping a trigger as of the last tick
    int trackedPairs() const;          // overlapping pairs the simulation keeps, kMaxPairs at most
    int broadphaseEntries() const;     // volumes the broad phase holds (a trigger group is one)

    // Called by the components when they become enabled or disabled.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(RigidBody& b);
    void Remove(RigidBody& b);
    void Add(TriggerGroup& g);
    void Remove(TriggerGroup& g);
    // A rigid body's settings changed (kinematic flag, mass, gravity...): applied now.
    void Reconfigure(RigidBody& b);
    // Inverse world inertia times `torque`, for a simulated dynamic body.
    Vec3 AngularImpulseResponse(const RigidBody& b, Vec3 torque) const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace gobble
