#pragma once
// Trigger volumes and rigid bodies. Components only: the simulation behind them
// (physics_world.h) lives in this folder and is the only code that sees Bullet.
#include "platform/math.h"
#include "platform/physics/physics_settings.h"
#include "platform/scene/component.h"
#include "platform/scene/registry.h"

namespace gobble {

struct PhysicsEntry;
struct TriggerGroupEntry;

enum class ColliderShape { Box, Sphere, Capsule };

// A collision volume at the object's transform. Triggers report other colliders entering and
// leaving (OnTriggerEnter / OnTriggerExit on every component of both objects). The layer is the
// scene object's layer. Without a dynamic rigid body on its object the volume follows the
// object's world pose (moved by code, tweens or a moving parent) at every physics tick.
class Collider : public Component {
  public:
    std::string shape = "box";  // "box", "sphere" or "capsule"
    Vec3 center{0, 0, 0};       // local units
    Vec3 size{1, 1, 1};         // box: full extents; sphere: radius = size.x / 2;
                                // capsule: radius = size.x / 2, height = size.y (along local y)
    bool isTrigger = false;

    ColliderShape shapeKind() const;
    // Registered with the simulation (enabled on an active object).
    bool simulated() const { return entry_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<Collider>& t);

  private:
    friend class PhysicsWorld;
    PhysicsEntry* entry_ = nullptr;
};

enum class ForceMode {
    Force,           // continuous, mass taken into account: applied over the next tick
    Impulse,         // at once, mass taken into account
    Acceleration,    // continuous, mass ignored: for the force, applied over the next tick
    VelocityChange,  // at once, mass ignored
};

// Makes its object simulated. Kinematic bodies follow their transform, push dynamic ones and
// never sleep; dynamic ones are moved by the simulation, which writes their world pose back
// after every tick. A transform moved by code is taken over by the body at the next tick.
// Shares its object's Collider; without one the body is a small sphere.
class RigidBody : public Component {
  public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;  // at most 0 counts as 1
    bool freezeRotation = false;
    float drag = 0;                // linear damping per second
    float angularDrag = 0.05f;     // angular damping per second
    float maxAngularVelocity = 7;  // rad/s, enforced at every tick; 0 = no limit

    // World-space velocity (units/s) and angular velocity (rad/s), as of the last tick or
    // the last change made through this component.
    Vec3 velocity() const { return velocity_; }
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vec3 w);
    // Switches between kinematic and dynamic at once; a body made dynamic starts from the
    // velocity it holds (zero unless set).
    void SetKinematic(bool kinematic);
    // Forces act on dynamic bodies only; a kinematic body ignores them.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Acceleration changes the angular velocity by torque * fixed tick at once (mass ignored);
    // Force is applied over the next tick through the inertia; Impulse changes the angular
    // velocity by inverse inertia * torque (at the next tick if the body is not simulated yet).
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    bool simulated() const { return entry_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<RigidBody>& t);

  private:
    friend class PhysicsWorld;
    float EffectiveMass() const { return mass > 0 ? mass : 1.0f; }

    PhysicsEntry* entry_ = nullptr;
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    Vec3 pendingForce_{0, 0, 0};          // world-space force for the next tick
    Vec3 pendingTorque_{0, 0, 0};         // world-space torque for the next tick
    Vec3 pendingTorqueImpulse_{0, 0, 0};  // applied when the body is next simulated
};

// On an object whose children carry trigger volumes that move together, such as a pile on the
// head of whoever carries it: the simulation finds what meets them through one box around them
// all, and tests the children one by one only against what is inside that box. A moving crowd
// of triggers then costs the broad phase one entry instead of one per child. What is reported
// is what the children would report on their own, except that the children of one group never
// meet each other (they are one thing, as a body and the colliders below it are). Only direct
// children whose volume is a trigger and that have no dynamic body are grouped; the others are
// simulated on their own as usual.
class TriggerGroup : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<TriggerGroup>& t);

  private:
    friend class PhysicsWorld;
    TriggerGroupEntry* entry_ = nullptr;
};

void RegisterPhysicsTypes(Registry& r);

}  // namespace gobble

#include "platform/physics/physics_world.h"
