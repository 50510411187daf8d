/*
 * Tween and hazard helpers that keep no state of their own: the caller passes in the object to
 * move and, for hazards, its own latch. The idle tweens loop until the caller stops them, while
 * the shrink and the bounce end by themselves.
 */
#include "collecting/item_motion.h"

#include "channels/tags.h"
#include "pile/pile_exit.h"
#include "platform/tween/tween.h"

namespace gobble {

static constexpr float kSpinSeconds = 5.0f;   // one turn about the item's own y
static constexpr float kPulseSeconds = 3.0f;  // each way
static constexpr float kBounceSeconds = 1.0f;
static constexpr float kBounceAmount = 1.1f;

void StartIdleMotion(SceneObject& item) {
    tween::Options spin;
    spin.duration = kSpinSeconds;
    // A constant speed hides the seam where one turn ends and the next begins.
    spin.ease = Ease::linear;
    spin.loop = LoopType::loop;
    tween::RotateBy(item, Vec3(0, 1, 0), spin);
    tween::Options pulse;
    pulse.duration = kPulseSeconds;
    pulse.ease = Ease::easeInOutCubic;
    pulse.loop = LoopType::pingPong;
    tween::ScaleBy(item, Vec3(kIdlePulseFactor), pulse);
}

void ShrinkShape(SceneObject& shape) {
    tween::Options shrink;  // the tween layer's default ease, easeOutExpo
    shrink.duration = kPickupShrinkSeconds;
    tween::ScaleTo(shape, Vec3(0), shrink);
}

void Bounce(SceneObject& item) {
    tween::PunchScale(item, Vec3(kBounceAmount), kBounceSeconds);
}

void HazardContact(SceneObject& item, bool& isUnhinged, SceneObject& hazard, bool pulse) {
    PileExit* wayOff = item.GetComponent<PileExit>();
    if (hazard.CompareTag(tags::kObstacles) && !isUnhinged) {
        if (pulse) item.engine().haptics().Pop();
        // Both obstacle kinds share this latch, and it is set before the call out, so a contact
        // during that call finds it set.
        isUnhinged = true;
        if (wayOff) wayOff->UnhingeItem();
    }
    if (hazard.CompareTag(tags::kBottomObstacles) && !isUnhinged) {
        if (pulse) item.engine().haptics().Pop();
        isUnhinged = true;
        if (wayOff) wayOff->UnhingeBelowItem();
    }
    // Not latched: an item already knocked off can still be handed to the hands.
    if (hazard.CompareTag(tags::kStealingHands))
        if (wayOff) wayOff->StealingFood(&hazard);
}

bool SunkToMouth(const Transform& item, const Transform* mouth) {
    return mouth && item.position().y <= mouth->position().y;
}

}  // namespace gobble
