#include "pile/restore_position.h"

namespace gobble {

// The bottom item returns at 1 % of the intensity, the hundredth at the full value.
static constexpr float kHeightShare = 0.01f;

// The rotation a share `t` of the way from `from` back to `to`, taken along the straight line
// between the two and normalised. An item of the pile stays within a few degrees of its starting
// rotation, and there this turns it back by the arc's share (the spherical interpolation) to
// within a thousandth of the turn (5 degrees apart, a tenth of the way: 0.1 %), without an arc
// cosine and three sines per item and frame. Farther apart it turns back a little less.
static Quat TurnBack(Quat from, Quat to, float t) {
    t = math::Clamp01(t);
    if (glm::dot(from, to) < 0) to = -to;
    return glm::normalize(from * (1 - t) + to * t);
}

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
    t.SetLocalPositionAndRotation(
        moved, TurnBack(t.localRotation(), originalLocalRotation, dt * restoreRotationIntensity));
}

void RestorePosition::Describe(TypeInfo<RestorePosition>& t) {
    // The share of a swing kept from one frame to the next: above 1 it would grow for ever.
    t.Field("wiggliness", &RestorePosition::wiggliness).Range(0, 1);
    t.Field("restorePositionIntensity", &RestorePosition::restorePositionIntensity);
    t.Field("restoreRotationIntensity", &RestorePosition::restoreRotationIntensity);
    t.Field("height", &RestorePosition::height);
}

}  // namespace gobble
