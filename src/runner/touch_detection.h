#pragma once
#include "channels/listeners.h"
#include "platform/scene/scene.h"

namespace gobble {

// The game's only reader of the pointer. Each frame it turns the primary pointer (mouse button
// or first finger) into one of three raises: a press began, the pointer moved by so many
// pixels since the last frame, the press ended. Movements are raw pixel differences between
// consecutive frames, neither divided by the frame time nor scaled by the screen size.
class TouchDetection : public Component {
  public:
    VoidEvent* StartedTouching = nullptr;      // first frame of a press
    Vector3Event* ScreenTouchDelta = nullptr;  // every later frame of the press: movement, px
    Vector3Event* StoppedTouching = nullptr;   // frame of release: always the zero vector
    // Pointer position on the previous frame of the current press (px, origin bottom-left,
    // z = 0); zero while no press is in progress.
    Vec3 lastMousePosition{0, 0, 0};
    // The last movement computed; zero after a release.
    Vec3 delta{0, 0, 0};
    // While false the pointer is ignored completely.
    bool canTakeInput = false;
    // A press is in progress. Kept apart from lastMousePosition so that a press on the
    // bottom-left pixel, position (0, 0), is a press like any other.
    bool pressing = false;

    void Awake() override;
    void Update(float dt) override;

    // For the level data to bind: lets the pointer through.
    void StartTakingInput();

    static void Describe(TypeInfo<TouchDetection>& t);
};

}  // namespace gobble
