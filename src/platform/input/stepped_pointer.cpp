#include "platform/input/stepped_pointer.h"

namespace gobble {

void SteppedPointer::BeginFrame(int steps) {
    steps_ = steps;
    step_ = 0;
    if (steps <= 0 || !source_) return;
    now_ = source_->Sample();
    from_ = given_.position;
    // Released and pressed again since the last step: with two steps or more the release gets
    // a step of its own before the new press.
    releaseFirst_ = given_.held && now_.held && now_.releasedThisFrame && steps >= 2;
}

PointerState SteppedPointer::Sample() {
    if (!source_) return {};
    ++step_;
    const bool last = step_ >= steps_;
    PointerState s;
    if (releaseFirst_) {
        releaseFirst_ = false;
        s.releasedThisFrame = true;
        s.position = given_.position;
        given_ = s;
        return given_;
    }
    if (now_.held && !given_.held) {
        // A new press starts where the finger came down; the movement since joins the next
        // steps' share.
        s.held = true;
        s.position = now_.position;
        from_ = now_.position;
        given_ = s;
        return given_;
    }
    if (given_.held && !now_.held && !last) {
        // Held until the frame's last step, moving toward where the finger lifted.
        s.held = true;
    } else {
        s.held = now_.held;
        s.releasedThisFrame = last && now_.releasedThisFrame;
    }
    if (s.held && steps_ > 0) {
        const float share = float(step_) / float(steps_);
        s.position = from_ + (now_.position - from_) * share;
    } else {
        s.position = now_.position;
    }
    if (last) s.position = now_.position;
    given_ = s;
    return given_;
}

}  // namespace gobble
