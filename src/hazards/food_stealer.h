#pragma once
#include "channels/listeners.h"
#include "platform/scene/scene.h"

namespace gobble {

// The trigger zone of a food stealer set into the side of the track. Each time the runner
// enters it, the warning sign shows and pulses, the doors swing open a quarter turn, the hands
// behind them are activated (they reach across the track on their first activation only), and
// after two seconds the sign goes and the doors swing back by the same amount. It keeps no
// state: a second entry runs the whole show again.
class FoodStealer : public Component {
  public:
    Ref<SceneObject> stealingHands;  // inactive until the first show
    Ref<SceneObject> stealWarning;   // shown while the stealer is at work
    Ref<SceneObject> leftDoor;       // turns about its own z axis
    Ref<SceneObject> rightDoor;
    VoidEvent* StealerWarning = nullptr;  // raised as the sign shows, each time the show starts

    void OnTriggerEnter(Collider& other) override;

    // Opens the doors, lets the hands out, then hides the sign and shuts the doors.
    Sequence StealWarningOff();

    static void Describe(TypeInfo<FoodStealer>& t);
};

}  // namespace gobble
