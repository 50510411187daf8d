#pragma once
#include "platform/scene/scene.h"

namespace gobble {

// The stealer's hands. On their first activation they note where they stand, reach to local
// x = `moveTo` and turn back the moment they arrive. Items they touch are taken off the pile
// (their collider is tagged "StealingHands") and ride away on them.
class StealingHands : public Component {
  public:
    float moveTo = 0;     // local x reached
    float timeTaken = 0;  // seconds for the reach, and again for the return
    Ease easeType = Ease::easeInQuad;
    float initialX = 0;  // local x at the first activation: the return point

    void Start() override;

    // Starts the reach; it calls MoveOut when it arrives.
    void MoveIn();

    static void Describe(TypeInfo<StealingHands>& t);

  private:
    void MoveOut();
};

}  // namespace gobble
