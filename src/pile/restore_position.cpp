#include "pile/restore_position.h"

namespace gobble {

// The bottom item returns at 1 % of the intensity, the hundredth at the full value.
static constexpr float kHeightShare = 0.01f;

void RestorePosition::Init(float wiggliness_, float positionIntensity, float rotationIntensity,
                           int height_) {
    wiggliness = wiggliness_;
    restorePositionIntensity = positionIntensity;
    restoreRotationIntensity = rotationIntensity;
    height = height_;
}

void RestorePosition::Start() {
    originalLocalRotation = transform().localRotation();
}

void RestorePosition::Update(float dt) {
    Transform& t = transform();
    destinationX = accumulatedDisplacementX;
    const Vec3 start = t.localPosition();
    const float step = dt * restorePositionIntensity * float(height) * kHeightShare;
    const Vec3 moved = math::MoveTowards(start, Vec3(destinationX, start.y, 0), step);
    // Moving back toward the axis sets the next target past it, on the other side; with a
    // wiggliness below 1 the swing dies down.
    accumulatedDisplacementX = (accumulatedDisplacementX + (moved.x - start.x)) * wiggliness;
    t.SetLocalPositionAndRotation(moved, math::Slerp(t.localRotation(), originalLocalRotation,
                                                     dt * restoreRotationIntensity));
}

void RestorePosition::Describe(TypeInfo<RestorePosition>& t) {
    // The share of a swing kept from one frame to the next: above 1 it would grow for ever.
    t.Field("wiggliness", &RestorePosition::wiggliness).Range(0, 1);
    t.Field("restorePositionIntensity", &RestorePosition::restorePositionIntensity);
    t.Field("restoreRotationIntensity", &RestorePosition::restoreRotationIntensity);
    t.Field("height", &RestorePosition::height);
}

}  // namespace gobble
