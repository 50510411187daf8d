/*
 * Starts one ping-pong tween and leaves the motion to it; with .local set, xPosition is measured
 * in the parent's space, not the world's.
 */
#include "hazards/x_ping_pong.h"

#include "platform/tween/tween.h"

namespace gobble {

void X_PingPong::Start() {
    tween::MoveToX(
        object(), xPosition,
        {.duration = timeTaken, .ease = easeType, .loop = LoopType::pingPong, .local = true});
}

void X_PingPong::Describe(TypeInfo<X_PingPong>& t) {
    t.Field("xPosition", &X_PingPong::xPosition);
    t.Field("timeTaken", &X_PingPong::timeTaken);
    t.Field("easeType", &X_PingPong::easeType);
}

}  // namespace gobble
