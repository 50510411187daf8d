#pragma once
#include "platform/render/render.h"
#include "platform/scene/scene.h"

namespace gobble {

class ScoreMultiplierImage;

// The player's total score over all levels: shown on a label, stored under prefkeys::kScore on
// every change so that it carries over between levels and launches. At the finish the points gained
// in this level are multiplied by the multiplier the display reached.
class ScoreText : public Component {
  public:
    int score = 0;                     // the total, read from the store before the first frame
    int scoreInThisLevel = 0;          // points gained since this level's scene was loaded
    Ref<SceneObject> scoreTextObject;  // the label's object, which punches on every change
    Ref<UiText> text;                  // shows `score`
    Ref<ScoreMultiplierImage> scoreMultiplierImage;  // its multiplier makes the final bonus

    void Start() override;

    // Adds `amount` (also 0 or less) to the total and to this level's points, shows and stores
    // the total and punches the label.
    void IncreaseScoreBy(int amount);
    // The bonus: this level's points become scoreInThisLevel x the display's multiplier.
    void ReachedFinalMultipler();

    static void Describe(TypeInfo<ScoreText>& t);
};

}  // namespace gobble
