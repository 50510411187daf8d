/*
 * Fills the labels by following references: the score component gives the points and, through its
 * own reference, the multiplier display. A missing link yields 0 in its label. The second
 * component keeps no counter, since its children's own active flags tell which one is free.
 */
#include "hud/level_complete_panel.h"

#include <string>

#include "hud/score_multiplier_image.h"
#include "hud/score_text.h"

namespace gobble {

void LevelCompletePanel::Show() {
    // Values are read at the call, so the final bonus must be paid first: 40 points at multiplier
    // 3 then show as 120 and 3.
    const ScoreText* score = scoreText.get();
    const ScoreMultiplierImage* display = score ? score->scoreMultiplierImage.get() : nullptr;
    if (UiText* label = points.get())
        label->SetText(std::to_string(score ? score->scoreInThisLevel : 0));
    if (UiText* label = multiplier.get())
        label->SetText(std::to_string(display ? display->multiplier : 0));
    object().SetActive(true);
}

void LevelCompletePanel::Describe(TypeInfo<LevelCompletePanel>& t) {
    t.Field("scoreText", &LevelCompletePanel::scoreText, Required);
    t.Field("points", &LevelCompletePanel::points, Required);
    t.Field("multiplier", &LevelCompletePanel::multiplier, Required);
    t.Operation<&LevelCompletePanel::Show>("Show");
}

void ShowNextHidden::ShowNext() {
    // With no hidden child left, the call changes nothing.
    for (Transform* child : transform().children()) {
        if (!child->object().activeSelf()) {
            child->object().SetActive(true);
            return;
        }
    }
}

void ShowNextHidden::Describe(TypeInfo<ShowNextHidden>& t) {
    t.Operation<&ShowNextHidden::ShowNext>("ShowNext");
}

}  // namespace gobble
