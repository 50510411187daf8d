#pragma once
// The steering smoothing as it would be with one real timed sequence per ScreenTouchDelta: the
// runner's count of pending steps must move deltaX exactly as these do, frame by frame. Shared
// by the runner tests (exact comparison) and the benchmark (cost comparison).
#include "platform/scene/scene.h"

namespace gobble::testing {

struct SequencePerDrag : Component {
    float deltaX = 0;
    float desiredDeltaX = 0;
    void ScreenTouchDelta(Vec3 delta) {
        desiredDeltaX = delta.x * 1.5f;
        StartSequence(SmoothDelta());
    }
    void StoppedTouching(Vec3 delta) { desiredDeltaX = delta.x; }
    Sequence SmoothDelta() {
        while (deltaX != desiredDeltaX) {
            deltaX = deltaX + (desiredDeltaX - deltaX) * 0.01f;
            co_await Wait(0.0001f);
        }
    }
    static void Describe(TypeInfo<SequencePerDrag>& t) {
        t.Operation<&SequencePerDrag::ScreenTouchDelta>("ScreenTouchDelta");
        t.Operation<&SequencePerDrag::StoppedTouching>("StoppedTouching");
    }
};

}  // namespace gobble::testing
