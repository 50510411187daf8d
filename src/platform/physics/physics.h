#pragma once
// Trigger volumes and rigid bodies. Components only: the simulation behind them lives in this
// folder and is the only code that sees Bullet.
#include "platform/math.h"
#include "platform/scene/component.h"
#include "platform/scene/registry.h"

namespace gobble {

enum class ColliderShape { Box, Sphere, Capsule };

// A collision volume at the object's transform. Triggers report other colliders entering and
// leaving (OnTriggerEnter / OnTriggerExit on every component of both objects). The layer is the
// scene object's layer.
class Collider : public Component {
public:
    std::string shape = "box";  // "box", "sphere" or "capsule"
    Vec3 center{0, 0, 0};       // local units
    Vec3 size{1, 1, 1};         // box: full extents; sphere: radius = size.x / 2;
                                // capsule: radius = size.x / 2, height = size.y (along local y)
    bool isTrigger = false;

    ColliderShape shapeKind() const;
    static void Describe(TypeInfo<Collider>& t);
};

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// Makes its object simulated. Kinematic bodies follow their transform and push others;
// dynamic ones are moved by the simulation, which writes their pose back.
class RigidBody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;
    bool freezeRotation = false;

    Vec3 velocity() const { return velocity_; }
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vec3 w);
    void SetKinematic(bool kinematic);
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    static void Describe(TypeInfo<RigidBody>& t);

private:
    friend class PhysicsWorld;
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
};

void RegisterPhysicsTypes(Registry& r);

}  // namespace gobble
