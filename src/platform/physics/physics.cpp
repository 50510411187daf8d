/*
 * Connects the collider, rigid body and trigger group components to the PhysicsWorld subsystem.
 * Enabling a component adds it to the world, and disabling or destroying it takes it out again.
 * Changes to a RigidBody's motion are gathered in the component between ticks: instant ones go
 * into its velocities, continuous forces add up in pending sums. Work that needs the simulated
 * body itself is passed to the world only while entry_ is set.
 */
#include "platform/physics/physics.h"

#include <string_view>

#include "platform/scene/engine.h"

namespace gobble {

// Read at every physics tick for every volume: compared as views, so that a name of another
// length is told apart by its length alone.
ColliderShape Collider::shapeKind() const {
    using namespace std::string_view_literals;
    if (shape == "sphere"sv) return ColliderShape::Sphere;
    if (shape == "capsule"sv) return ColliderShape::Capsule;
    // Text other than the two names above, "box" included, ends up here. The comparison is
    // case-sensitive, so "Sphere" gives a box.
    return ColliderShape::Box;
}

void Collider::OnEnable() {
    engine().GetSubsystem<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    // The world may not exist, and then there is nothing to leave.
    if (auto* world = engine().FindSubsystem<PhysicsWorld>()) world->Remove(*this);
}

void Collider::OnDestroy() {
    OnDisable();
}

void Collider::Describe(TypeInfo<Collider>& t) {
    t.Field("shape", &Collider::shape);
    t.Field("center", &Collider::center);
    t.Field("size", &Collider::size).Range(0, 1e4);
    t.Field("isTrigger", &Collider::isTrigger);
}

void RigidBody::OnEnable() {
    engine().GetSubsystem<PhysicsWorld>().Add(*this);
}

void RigidBody::OnDisable() {
    if (auto* world = engine().FindSubsystem<PhysicsWorld>()) world->Remove(*this);
}

void RigidBody::OnDestroy() {
    OnDisable();
}

// Velocities live here between ticks; the simulation takes them over at the next tick.
void RigidBody::SetVelocity(Vec3 v) {
    velocity_ = v;
}

void RigidBody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = freezeRotation ? Vec3(0) : w;
}

void RigidBody::SetKinematic(bool kinematic) {
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    // Without an entry there is no simulated body to change, and storing the flag is enough.
    if (entry_) engine().GetSubsystem<PhysicsWorld>().Reconfigure(*this);
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // Scaled by mass because the sum is a force: an acceleration of 3 on mass 2 adds 6.
            pendingForce_ += force * EffectiveMass();
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on mass 2 adds 5 units/s. EffectiveMass turns a mass of 0 or less
            // into 1, so this never divides by zero.
            velocity_ += force / EffectiveMass();
            break;
        case ForceMode::VelocityChange:
            velocity_ += force;
            break;
    }
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    if (isKinematic || freezeRotation) return;
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Acceleration:
            // Unlike the same mode in AddForce, this takes one tick's worth at once and leaves
            // nothing pending.
            angularVelocity_ += torque * PhysicsWorld::kFixedTick;
            break;
        case ForceMode::VelocityChange:
            angularVelocity_ += torque;
            break;
        case ForceMode::Impulse:
            // The response depends on the body's inertia, which the world works out. Without an
            // entry the impulse is kept until the body is simulated.
            if (entry_) {
                angularVelocity_ +=
                    engine().GetSubsystem<PhysicsWorld>().AngularImpulseResponse(*this, torque);
            } else {
                pendingTorqueImpulse_ += torque;
            }
            break;
    }
}

void RigidBody::Describe(TypeInfo<RigidBody>& t) {
    t.Field("isKinematic", &RigidBody::isKinematic);
    t.Field("useGravity", &RigidBody::useGravity);
    t.Field("mass", &RigidBody::mass).Range(1e-3, 1e6);
    t.Field("freezeRotation", &RigidBody::freezeRotation);
    t.Field("drag", &RigidBody::drag).Range(0, 1e6);
    t.Field("angularDrag", &RigidBody::angularDrag).Range(0, 1e6);
    t.Field("maxAngularVelocity", &RigidBody::maxAngularVelocity);
    // The velocities are listed under the names of their getters; the pending sums are not listed.
    t.Field("velocity", &RigidBody::velocity_);
    t.Field("angularVelocity", &RigidBody::angularVelocity_);
}

void TriggerGroup::OnEnable() {
    engine().GetSubsystem<PhysicsWorld>().Add(*this);
}

void TriggerGroup::OnDisable() {
    if (auto* world = engine().FindSubsystem<PhysicsWorld>()) world->Remove(*this);
}

void TriggerGroup::OnDestroy() {
    OnDisable();
}

void TriggerGroup::Describe(TypeInfo<TriggerGroup>&) {}

void RegisterPhysicsTypes(Registry& r) {
    r.Register<Collider>("Collider");
    r.Register<RigidBody>("RigidBody");
    r.Register<TriggerGroup>("TriggerGroup");
}

}  // namespace gobble
