#pragma once
#include "platform/scene/scene.h"

namespace gobble {

// Pulls a swayed item of the pile back toward its parent's vertical axis and its starting
// rotation, overshooting a little each time (the wobble). Higher items return faster.
class RestorePosition : public Component {
  public:
    float wiggliness = 0;                // share of the last restoring move carried into the next
    float restorePositionIntensity = 0;  // base speed of the return, local units per second
    float restoreRotationIntensity = 0;  // rate of the return to the starting rotation
    int height = 0;                      // the pile's height right after this item joined
    Quat originalLocalRotation{1, 0, 0, 0};
    float destinationX = 0;              // the local x pulled toward this frame
    float accumulatedDisplacementX = 0;  // carried-over restoring movement

    void Init(float wiggliness, float restorePositionIntensity, float restoreRotationIntensity,
              int height);

    void Start() override;
    void Update(float dt) override;

    static void Describe(TypeInfo<RestorePosition>& t);
};

}  // namespace gobble
