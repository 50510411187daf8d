#include "runner/touch_detection.h"

namespace gobble {

void TouchDetection::Awake() {
    canTakeInput = true;
}

void TouchDetection::StartTakingInput() {
    canTakeInput = true;
}

void TouchDetection::Update(float) {
    if (!canTakeInput) return;
    const PointerState& pointer = engine().pointer();
    const Vec3 position(pointer.position.x, pointer.position.y, 0.0f);
    if (pointer.held) {
        if (!pressing) {
            // The first frame of a press only records where it began.
            pressing = true;
            lastMousePosition = position;
            if (StartedTouching) StartedTouching->Raise();
            return;
        }
        // Raised on every further frame of the press, with zero when the pointer stood still.
        delta = position - lastMousePosition;
        lastMousePosition = position;
        if (ScreenTouchDelta) ScreenTouchDelta->Raise(delta);
    } else if (pointer.releasedThisFrame) {
        // The movement of the release frame itself is not reported.
        pressing = false;
        lastMousePosition = Vec3(0, 0, 0);
        delta = Vec3(0, 0, 0);
        if (StoppedTouching) StoppedTouching->Raise(delta);
    }
}

void TouchDetection::Describe(TypeInfo<TouchDetection>& t) {
    t.Field("StartedTouching", &TouchDetection::StartedTouching, Required);
    t.Field("ScreenTouchDelta", &TouchDetection::ScreenTouchDelta, Required);
    t.Field("StoppedTouching", &TouchDetection::StoppedTouching, Required);
    t.Operation<&TouchDetection::StartTakingInput>("StartTakingInput");
}

}  // namespace gobble
