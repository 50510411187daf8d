#pragma once
// What the window shows when a scene cannot be loaded: the problems (file, place, reason) and
// the way out, the same as the terminal prints. Built in code, from HUD text only, so that it
// needs nothing from the broken content.
#include <vector>

#include "platform/content/content.h"
#include "platform/scene/engine.h"

namespace gobble::app {

// At most this many problems are listed; the rest are counted.
inline constexpr size_t kShownLoadProblems = 3;

// Fills `engine` (which has no objects) with the error screen for scene `index`.
void BuildLoadErrorScene(Engine& engine, int index, const std::vector<content::Problem>& problems);

}  // namespace gobble::app
