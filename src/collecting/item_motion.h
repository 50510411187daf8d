#pragma once
// What food items and sauce bottles share: the idle motion on the track, the shrink, swap and
// bounce on pickup, the hazard contacts on the pile and the hide-at-the-mouth test.
#include "platform/scene/scene.h"

namespace gobble {

// A steady spin of one turn every 5 s about the object's own y, and a pulse to 1.2 times its
// scale and back, 3 s each way.
void StartIdleMotion(SceneObject& item);
inline constexpr float kIdlePulseFactor = 1.2f;
// The first step of the pickup: `shape` shrinks to nothing in the time ShrinkSeconds gives.
void ShrinkShape(SceneObject& shape);
inline constexpr float kPickupShrinkSeconds = 0.1f;
// The last step: a bounce of the whole item that ends at the scale it had.
void Bounce(SceneObject& item);
// A hazard touched an item: "Obstacles" knocks it off with everything above it,
// "BottomObstacles" with everything below it (each once: `isUnhinged` is the latch), and
// "StealingHands" hands it and everything above to the hands. An item still on the track has
// no PileExit yet and only gets the flag (and the pulse, when `pulse`).
void HazardContact(SceneObject& item, bool& isUnhinged, SceneObject& hazard, bool pulse);
// True once `item` has sunk to the height of `mouth` or below.
bool SunkToMouth(const Transform& item, const Transform* mouth);

}  // namespace gobble
