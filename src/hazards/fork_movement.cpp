/*
 * Moves the object between two local x positions in a repeating sequence paced by waits, not by
 * the tweens finishing.
 */
#include "hazards/fork_movement.h"

#include "platform/tween/tween.h"

namespace gobble {

void ForkMovement::Start() {
    StartSequence(Movement());
}

Sequence ForkMovement::Movement() {
    const tween::Options move{.duration = timeTaken, .ease = easeType, .local = true};
    tween::MoveToX(object(), xPosition, move);
    co_await Wait(holdTime);
    tween::MoveToX(object(), 0.0f, move);
    co_await Wait(holdTime);
    // A cycle lasts 2 x holdTime, 3 s for a holdTime of 1.5, and the next one reads the fields
    // afresh.
    StartSequence(Movement());
}

void ForkMovement::Describe(TypeInfo<ForkMovement>& t) {
    t.Field("xPosition", &ForkMovement::xPosition);
    t.Field("timeTaken", &ForkMovement::timeTaken);
    t.Field("holdTime", &ForkMovement::holdTime);
    t.Field("easeType", &ForkMovement::easeType);
}

}  // namespace gobble
