#include "platform/time/fixed_step.h"

#include <algorithm>

namespace gobble {

int FixedStep::Advance(double now) {
    if (!started_ || settings_.lockstep) {
        started_ = true;
        last_ = now;
        pending_ = 0;
        ++steps_;
        return 1;
    }
    // A clock that went back (another clock, a suspended machine) counts as no time.
    pending_ += std::max(now - last_, 0.0);
    last_ = now;
    // A tiny tolerance so that a frame a few microseconds short of a whole step (a display at
    // 60 Hz whose frames come every 16.66 ms) still gets its step instead of zero now and two
    // next time.
    const double tolerance = kStep * 1e-3;
    int due = int((pending_ + tolerance) / kStep);
    const int cap = std::max(settings_.maxSteps, 1);
    if (due > cap) {
        dropped_ += pending_ - cap * kStep;
        pending_ = cap * kStep;
        due = cap;
    }
    pending_ = std::max(pending_ - due * kStep, 0.0);
    steps_ += uint64_t(due);
    return due;
}

void FixedStep::Restart(double now) {
    last_ = now;
}

float FixedStep::blend() const {
    if (settings_.lockstep) return 1;
    return float(std::clamp(pending_ / kStep, 0.0, 1.0));
}

}  // namespace gobble
