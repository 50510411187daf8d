#include "hazards/spinning_spoon.h"

#include "platform/tween/tween.h"

namespace gobble {

void SpinningSpoon::Start() {
    // A whole turn per cycle, so each restart lands on the orientation it started from.
    tween::RotateBy(object(), Vec3(0, 1, 0),
                    {.duration = rotationTime, .ease = Ease::linear, .loop = LoopType::loop});
    tween::MoveToY(object(), yPos,
                   {.duration = linearTime, .ease = Ease::linear, .loop = LoopType::pingPong});
}

void SpinningSpoon::Describe(TypeInfo<SpinningSpoon>& t) {
    t.Field("rotationTime", &SpinningSpoon::rotationTime);
    t.Field("linearTime", &SpinningSpoon::linearTime);
    t.Field("yPos", &SpinningSpoon::yPos);
}

}  // namespace gobble
