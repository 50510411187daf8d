#include "platform/physics/physics.h"

namespace gobble {

ColliderShape Collider::shapeKind() const {
    if (shape == "sphere") return ColliderShape::Sphere;
    if (shape == "capsule") return ColliderShape::Capsule;
    return ColliderShape::Box;
}

void Collider::Describe(TypeInfo<Collider>& t) {
    t.Field("shape", &Collider::shape);
    t.Field("center", &Collider::center);
    t.Field("size", &Collider::size);
    t.Field("isTrigger", &Collider::isTrigger);
}

// Minimal body until the simulation arrives: it records what it is told.
void RigidBody::SetVelocity(Vec3 v) { velocity_ = v; }
void RigidBody::SetAngularVelocity(Vec3 w) { angularVelocity_ = w; }
void RigidBody::SetKinematic(bool kinematic) { isKinematic = kinematic; }
void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    if (mode == ForceMode::Impulse) velocity_ += force / (mass > 0 ? mass : 1);
    if (mode == ForceMode::VelocityChange) velocity_ += force;
}
void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    if (mode == ForceMode::Acceleration) angularVelocity_ += torque * 0.02f;
}

void RigidBody::Describe(TypeInfo<RigidBody>& t) {
    t.Field("isKinematic", &RigidBody::isKinematic);
    t.Field("useGravity", &RigidBody::useGravity);
    t.Field("mass", &RigidBody::mass);
    t.Field("freezeRotation", &RigidBody::freezeRotation);
}

void RegisterPhysicsTypes(Registry& r) {
    r.Register<Collider>("Collider");
    r.Register<RigidBody>("RigidBody");
}

}  // namespace gobble
