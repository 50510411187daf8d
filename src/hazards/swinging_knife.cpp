/*
 * Starts one ping-pong rotation and leaves the motion to the tween; a rotateby of 0.25 swings the
 * object a quarter turn and back.
 */
#include "hazards/swinging_knife.h"

#include "platform/tween/tween.h"

namespace gobble {

void SwingingKnife::Start() {
    tween::RotateBy(object(), Vec3(0, 0, rotateby),
                    {.duration = time, .ease = easeType, .loop = LoopType::pingPong});
}

void SwingingKnife::Describe(TypeInfo<SwingingKnife>& t) {
    t.Field("rotateby", &SwingingKnife::rotateby);
    t.Field("time", &SwingingKnife::time);
    t.Field("easeType", &SwingingKnife::easeType);
}

}  // namespace gobble
