#pragma once
#include "platform/scene/scene.h"

namespace gobble {

// A fork that slides out to local x = `xPosition` and back to local x = 0, starting a move
// every `holdTime` seconds: it rests `holdTime` - `timeTaken` at each end, or, with a shorter
// hold, turns back before it has arrived. The first move starts from wherever the scene put
// it; the near end is always local x = 0.
class ForkMovement : public Component {
  public:
    float xPosition = 0;  // local x of the far end
    float timeTaken = 0;  // seconds per move
    float holdTime = 0;   // seconds from the start of one move to the start of the next
    Ease easeType = Ease::easeInQuad;

    void Start() override;

    // One out-and-back cycle; it starts the next one as it ends.
    Sequence Movement();

    static void Describe(TypeInfo<ForkMovement>& t);
};

}  // namespace gobble
