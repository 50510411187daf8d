#pragma once
#include "platform/render/render.h"
#include "platform/scene/scene.h"

namespace gobble {

class ScoreText;

// The panel shown when the level is complete: the level's points (after the multiplier bonus)
// and the multiplier reached, read from the score when the panel is shown.
class LevelCompletePanel : public Component {
  public:
    Ref<ScoreText> scoreText;
    Ref<UiText> points;      // shows the level's points
    Ref<UiText> multiplier;  // shows the multiplier reached

    // Fills in the two labels and shows the panel; shown again, it only refreshes them.
    void Show();

    static void Describe(TypeInfo<LevelCompletePanel>& t);
};

// Shows the first of its hidden children, so that a quick run of events (pickups) each gets
// its own pop-up while earlier ones are still playing.
class ShowNextHidden : public Component {
  public:
    void ShowNext();
    static void Describe(TypeInfo<ShowNextHidden>& t);
};

}  // namespace gobble
