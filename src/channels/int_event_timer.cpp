#include "channels/int_event_timer.h"

namespace gobble {

void IntEventTimer::Update(float dt) {
    if (next_ < 0) next_ = at;
    elapsed_ += dt;
    // At most one raise a frame: a long frame does not fire a burst.
    if (elapsed_ + 1e-6 < next_) return;
    next_ = every > 0 ? next_ + every : 1e300;
    if (gameEvent) gameEvent->Raise(value);
}

void IntEventTimer::Describe(TypeInfo<IntEventTimer>& t) {
    t.Field("gameEvent", &IntEventTimer::gameEvent, Required);
    t.Field("value", &IntEventTimer::value);
    t.Field("at", &IntEventTimer::at);
    t.Field("every", &IntEventTimer::every);
}

}  // namespace gobble
