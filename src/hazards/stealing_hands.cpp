/*
 * Slides the object to local x `moveTo` and back, once. Start records the starting x before the
 * first move because MoveOut returns to it; MoveOut names no callback, so the chain ends there.
 */
#include "hazards/stealing_hands.h"

#include "platform/tween/tween.h"

namespace gobble {

void StealingHands::Start() {
    initialX = transform().localPosition().x;
    MoveIn();
}

void StealingHands::MoveIn() {
    tween::MoveToX(
        object(), moveTo,
        {.duration = timeTaken, .ease = easeType, .local = true, .onComplete = "MoveOut"});
}

void StealingHands::MoveOut() {
    tween::MoveToX(object(), initialX, {.duration = timeTaken, .ease = easeType, .local = true});
}

void StealingHands::Describe(TypeInfo<StealingHands>& t) {
    t.Field("moveTo", &StealingHands::moveTo);
    t.Field("timeTaken", &StealingHands::timeTaken);
    t.Field("easeType", &StealingHands::easeType);
    t.Operation<&StealingHands::MoveIn>("MoveIn");
    // MoveIn's completion callback uses this name.
    t.Operation<&StealingHands::MoveOut>("MoveOut");
}

}  // namespace gobble
