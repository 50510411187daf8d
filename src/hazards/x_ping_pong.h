#pragma once
#include "platform/scene/scene.h"

namespace gobble {

// Something that slides sideways, back and forth between its starting local x and
// `xPosition`.
class X_PingPong : public Component {
  public:
    float xPosition = 0;  // local x of the far end
    float timeTaken = 0;  // seconds for one leg
    Ease easeType = Ease::easeInQuad;

    void Start() override;

    static void Describe(TypeInfo<X_PingPong>& t);
};

}  // namespace gobble
