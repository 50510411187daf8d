#pragma once
// Subsystem 6 (display): the score, the multiplier display and the HUD's small behaviours.
#include "hud/level_complete_panel.h"
#include "hud/move_and_fade_text.h"
#include "hud/score_multiplier_image.h"
#include "hud/score_text.h"
#include "platform/scene/registry.h"

namespace gobble {
void RegisterHudTypes(Registry& r);
}
