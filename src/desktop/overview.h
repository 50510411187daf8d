#pragma once
// A designer's picture of a level: a camera high above it, looking straight down with the run's
// direction (+z) up the screen, framing everything the level is made of (the runner, food,
// hazards, bends, the finish and the finale behind it). The scene's own cameras are switched
// off, so the renderer draws through this one.
#include "platform/scene/engine.h"

namespace gobble::desktop {

// Adds the overview camera to the engine's scene for a picture of `aspect` (width / height).
void FrameLevelFromAbove(Engine& engine, float aspect);

}  // namespace gobble::desktop
