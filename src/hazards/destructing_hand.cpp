/*
 * Keeps the hand swinging with two relative rotations, each starting the other through its
 * completion callback. Start plays the first slam, and the callback strings match the operation
 * names registered in Describe.
 */
#include "hazards/destructing_hand.h"

#include "platform/tween/tween.h"

namespace gobble {

void DestructingHand::Start() {
    SlamIt();
}

void DestructingHand::SlamIt() {
    tween::RotateBy(object(), Vec3(0, 0, rotateBy),
                    {.duration = timeToSlam, .ease = slammingEasetype, .onComplete = "GetBackUp"});
}

void DestructingHand::GetBackUp() {
    // The same angle negated, so the strokes cancel out: 0.25 then -0.25 turns ends where it
    // began.
    tween::RotateBy(object(), Vec3(0, 0, -rotateBy),
                    {.duration = getBackTime, .ease = backUpEasetype, .onComplete = "SlamIt"});
}

void DestructingHand::Describe(TypeInfo<DestructingHand>& t) {
    t.Field("rotateBy", &DestructingHand::rotateBy);
    t.Field("timeToSlam", &DestructingHand::timeToSlam);
    t.Field("getBackTime", &DestructingHand::getBackTime);
    t.Field("slammingEasetype", &DestructingHand::slammingEasetype);
    t.Field("backUpEasetype", &DestructingHand::backUpEasetype);
    t.Operation<&DestructingHand::SlamIt>("SlamIt");
    t.Operation<&DestructingHand::GetBackUp>("GetBackUp");
}

}  // namespace gobble
