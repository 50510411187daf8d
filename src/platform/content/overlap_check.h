#pragma once
// Colliders piled on one spot: every pair of them with a trigger or a rigid body among them is
// tracked by the physics at every tick (and a pile of bodies solved), so N overlapping ones cost
// N² in memory and time. The loader refuses a scene with more such pairs than the physics can
// afford.
#include <vector>

#include "platform/content/content_files.h"
#include "platform/physics/physics_settings.h"

namespace gobble {
class SceneObject;
}

namespace gobble::content {

// Pairs of overlapping colliders with a trigger or a rigid body among them, at most, in a scene
// as built.
inline constexpr int kMaxTriggerPairs = 4096;

// Adds a problem at `scene` when the colliders of `roots` and everything below them (active or
// not, since any may be switched on) make more than kMaxTriggerPairs overlapping pairs with a
// trigger or a rigid body among them, on layers that touch. Overlap is judged by bounding spheres
// (a little more than the real shapes).
void CheckTriggerPairs(const std::vector<SceneObject*>& roots, const PhysicsSettings& physics,
                       const Loc& scene, std::vector<Problem>& problems);

}  // namespace gobble::content
