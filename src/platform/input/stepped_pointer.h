#pragma once
// A drawn frame may run several game steps (a slow display) or none (a fast one), while the
// pointer is read once per drawn frame. This pointer stands between the two: at each drawn
// frame it reads its source once and shares the movement since the last step out over the
// frame's steps, a straight line from where the last step left the pointer to where it is now,
// so that a 20 Hz display hands each of its three steps a third of the drag instead of the
// first step all of it and the other two none. A frame with no step reads nothing: its movement
// waits for the next step. A press begins at the frame's first step, a release ends it at the
// frame's last.
#include "platform/services.h"

namespace gobble {

class SteppedPointer : public PointerInput {
  public:
    explicit SteppedPointer(PointerInput* source = nullptr) : source_(source) {}
    void SetSource(PointerInput* source) { source_ = source; }

    // A drawn frame begins that will sample `steps` times (once per game step).
    void BeginFrame(int steps);
    // The pointer for the next step of the frame.
    PointerState Sample() override;

  private:
    PointerInput* source_ = nullptr;
    PointerState now_;    // the source as read at this frame
    PointerState given_;  // what the last step was given
    Vec2 from_{0, 0};     // where this frame's line starts
    int steps_ = 0, step_ = 0;
    bool releaseFirst_ = false;  // a release then a new press came in this frame
};

}  // namespace gobble
