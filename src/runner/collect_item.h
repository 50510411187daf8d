#pragma once
#include "channels/listeners.h"
#include "platform/scene/scene.h"

namespace gobble {

class PlayerController;

// The runner's trigger: collects food and the first sauce bottle lying on the track onto the
// pile (a named bottle is judged against the sauce asked for), notes whether the runner is
// inside an S-bend, ends the run at the finish line and fails the level at the bounds of the
// play area.
class CollectItem : public Component {
  public:
    Ref<PlayerController> playerController;
    SceneObjectEvent* ChangeCameraTarget = nullptr;  // the top item, at the finish line
    bool finishLineReached = false;                  // the finish line acts once
    IntEvent* ItemCollected = nullptr;               // 1 for every item collected
    bool sauceCollected = false;                     // only the first sauce bottle counts
    bool enteredSBend = false;                       // inside an "SBend" zone

    void OnTriggerEnter(Collider& other) override;
    // The food branch of a contact: a food item ("Collectibles" with a Collectible) not yet
    // collected is announced on ItemCollected, turns into its stack shape and joins the top
    // of the pile. False, changing nothing, for anything else or without a runner.
    bool CollectFood(SceneObject& item);
    void OnTriggerExit(Collider& other) override;

    static void Describe(TypeInfo<CollectItem>& t);
};

}  // namespace gobble
