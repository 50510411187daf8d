#pragma once
// Level flow: which scene is played, the stored progress, sessions and play time.
#include "level/level_manager.h"
#include "level/start_game_canvas.h"
#include "platform/scene/registry.h"

namespace gobble {
// Registers LevelManager and StartGameCanvas.
void RegisterLevelTypes(Registry& r);
}  // namespace gobble
