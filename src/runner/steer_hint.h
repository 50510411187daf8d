#pragma once
#include "platform/scene/scene.h"

namespace gobble {

class PlayerController;

// The "hold and drag" hint: shown while the runner waits for the first drag, and again whenever
// the player has let go and the runner has coasted to a stop, so a player who lifted the finger
// is told how to go on; hidden while the runner moves and once the run is over.
class SteerHint : public Component {
  public:
    Ref<PlayerController> runner;
    Ref<SceneObject> hint;  // the object shown and hidden
    // Below this share of its cruising speed, a runner with no finger down counts as stopped.
    float stoppedBelow = 0.05f;

    void Update(float dt) override;
    static void Describe(TypeInfo<SteerHint>& t);
};

}  // namespace gobble
