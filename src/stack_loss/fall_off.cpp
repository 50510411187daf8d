/*
 * Keeps an item spinning by adding, every frame, a fresh random torque plus a constant one about
 * its current right axis.
 */
#include "stack_loss/fall_off.h"

namespace gobble {

static constexpr float kRandomTorque = 10.0f;
static constexpr float kRightAxisTorque = 5.0f;

void FallOff::Start() {
    rb = GetComponent<RigidBody>();
}

void FallOff::Update(float dt) {
    Random& random = engine().random();
    // Drawn in this order, every frame.
    const float x = random.Range(-kRandomTorque, kRandomTorque);
    const float y = random.Range(-kRandomTorque, kRandomTorque);
    const float z = random.Range(-kRandomTorque, kRandomTorque);
    // With no body the torque is skipped, but the three draws have still advanced the engine's
    // generator.
    if (RigidBody* body = rb.get())
        body->AddTorque(Vec3(x, y, z) + kRightAxisTorque * transform().right(), ForceMode::Force);
}

void FallOff::Describe(TypeInfo<FallOff>& t) {}

}  // namespace gobble
