/*
 * Registers the HUD components, including ShowNextHidden, which shares a header with
 * LevelCompletePanel.
 */
#include "hud/hud.h"

namespace gobble {

void RegisterHudTypes(Registry& r) {
    r.Register<ScoreText>("ScoreText");
    r.Register<ScoreMultiplierImage>("ScoreMultiplierImage");
    r.Register<MoveAndFadeText>("MoveAndFadeText");
    r.Register<LevelCompletePanel>("LevelCompletePanel");
    r.Register<ShowNextHidden>("ShowNextHidden");
}

}  // namespace gobble
