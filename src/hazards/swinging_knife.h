#pragma once
#include "platform/scene/scene.h"

namespace gobble {

// A kitchen knife that swings about its own z axis, back and forth between its starting
// orientation and that orientation turned by `rotateby` turns.
class SwingingKnife : public Component {
  public:
    float rotateby = 0;  // swing amplitude, turns
    float time = 0;      // seconds for one leg
    Ease easeType = Ease::easeInQuad;

    void Start() override;

    static void Describe(TypeInfo<SwingingKnife>& t);
};

}  // namespace gobble
