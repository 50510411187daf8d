#pragma once
// Drawing between two game steps. A display faster than the game's 60 steps a second draws
// some frames between two steps; drawn at the last step's poses, everything would stand still
// for a frame and then jump. Instead each drawn component keeps its world pose from before the
// last step (KeepDrawnPoses, called by the host before every step), and the drawer blends from
// that pose to the current one by how far the time is past the last step.
#include <cstdint>

#include "platform/math.h"

namespace gobble {

class Engine;
class Transform;

struct DrawnPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    // The engine's step count when the pose was kept; a pose kept at another step (an object
    // made since) is not blended from.
    uint64_t step = ~uint64_t(0);
};

// Keeps the world pose of every drawn mesh and camera of the engine's scene, before a step.
void KeepDrawnPoses(const Engine& engine);

// The world matrix to draw `transform` with: between its pose kept before the engine's last
// step and its pose now, by `blend` (0: the kept pose, 1: now). Now as it is when `blend` is 1
// or nothing was kept before the last step.
Mat4 BlendedWorld(const Transform& transform, const DrawnPose& kept, uint64_t engineStep,
                  float blend);
// The same for a position and a rotation only (a camera).
void BlendedPose(const Transform& transform, const DrawnPose& kept, uint64_t engineStep,
                 float blend, Vec3& position, Quat& rotation);

}  // namespace gobble
