#pragma once
#include "platform/scene/scene.h"

namespace gobble {

// A big spoon that spins about its own y axis at a constant rate and bobs up and down between
// its starting world height and `yPos`. Everything is set up before its first frame; the tweens
// do the rest.
class SpinningSpoon : public Component {
  public:
    float rotationTime = 0;  // seconds for one full turn
    float linearTime = 0;    // seconds for one leg of the bob
    float yPos = 0;          // world y of the far end of the bob

    void Start() override;

    static void Describe(TypeInfo<SpinningSpoon>& t);
};

}  // namespace gobble
