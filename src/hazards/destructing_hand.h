#pragma once
#include "platform/scene/scene.h"

namespace gobble {

// A hand that slams down about its own z axis and gets back up, for ever, with no pause. The
// alternation lives in the two strokes, each naming the other as its on-complete callback.
class DestructingHand : public Component {
  public:
    float rotateBy = 0;     // slam angle, turns
    float timeToSlam = 0;   // seconds
    float getBackTime = 0;  // seconds
    Ease slammingEasetype = Ease::easeInQuad;
    Ease backUpEasetype = Ease::easeInQuad;

    void Start() override;

    // One stroke each; when it ends the other starts.
    void SlamIt();
    void GetBackUp();

    static void Describe(TypeInfo<DestructingHand>& t);
};

}  // namespace gobble
