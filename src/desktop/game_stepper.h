#pragma once
// The part of a drawn frame that moves the game, without anything drawn: the fixed 1/60 s steps
// due at the frame's time (platform/time/fixed_step.h) and the person's pointer, read once per
// drawn frame and shared out over those steps (platform/input/stepped_pointer.h). The frame
// driver runs it in a window; tests run it alone to show that a drag steers the same at any
// display rate and on any window.
#include "desktop/pointer_input.h"
#include "platform/input/stepped_pointer.h"
#include "platform/time/fixed_step.h"

namespace gobble::desktop {

class GameStepper {
  public:
    // `lockstep`: one step per frame, however long it took (the unattended runs).
    explicit GameStepper(bool lockstep) : clock_({.lockstep = lockstep}), stepped_(&mouse_) {}
    GameStepper(const GameStepper&) = delete;
    GameStepper& operator=(const GameStepper&) = delete;

    // The mouse, fingers and keys, and the pointer the engine is to sample (once per step).
    SdlPointerInput& mouse() { return mouse_; }
    PointerInput& steering() { return stepped_; }

    // A frame drawn at `now` (seconds on a steady clock): runs `step` once for each game step
    // due, each sampling its share of the pointer, while `keepGoing` says so (a step may pause
    // the game). Returns the steps run.
    template <class Step, class KeepGoing>
    int Frame(double now, Step&& step, KeepGoing&& keepGoing) {
        mouse_.Advance(started_ ? now - last_ : 0);  // a held key drags on in real time
        started_ = true;
        last_ = now;
        const int due = clock_.Advance(now);
        stepped_.BeginFrame(due);
        int ran = 0;
        for (; ran < due && keepGoing(); ++ran) {
            step();
            ++steps_;
        }
        return ran;
    }
    // Time stood still until `now` (a pause).
    void Restart(double now) {
        clock_.Restart(now);
        last_ = now;
    }
    float blend() const { return clock_.blend(); }
    // Steps run so far (the one running not yet counted).
    uint64_t steps() const { return steps_; }

  private:
    FixedStep clock_;
    SdlPointerInput mouse_;
    SteppedPointer stepped_;
    bool started_ = false;
    double last_ = 0;
    uint64_t steps_ = 0;
};

}  // namespace gobble::desktop
