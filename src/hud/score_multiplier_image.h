#pragma once
#include "channels/listeners.h"
#include "platform/scene/scene.h"

namespace gobble {

// Shows the HUD image of each multiplier the finale reaches and remembers the last one, which
// the score's final bonus uses. Images are only ever shown here, so over a finale they light up
// one after another.
class ScoreMultiplierImage : public Component {
  public:
    static constexpr int kMultipliers = 5;
    // The image of multiplier k + 1 (the level data names them image1X ... image5X).
    Ref<SceneObject> images[kMultipliers];
    IntEvent* ItemCollected = nullptr;  // held for the scene, never raised
    int multiplier = 0;                 // the last multiplier received; 0 until the first

    // Records `scoreMultiplier` whatever it is; shows its image when it is 1 to 5.
    void MultiplierImage(int scoreMultiplier);

    static void Describe(TypeInfo<ScoreMultiplierImage>& t);
};

}  // namespace gobble
