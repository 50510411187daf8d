#pragma once
// How far a level reaches on the ground, for pictures of it from above (the desktop's
// overview, the level report's pictures): everything a run meets, from the runner's start to
// the finale beyond the finish line, with a margin around it.
#include "platform/scene/scene.h"

namespace gobble {

struct LevelExtent {
    float x0 = -8, x1 = 8;  // world x, left to right
    float z0 = 0, z1 = 0;   // world z, from behind the start to beyond the finale
};

// The extent of the live objects of the engine's scene that make up its level.
LevelExtent MeasureLevel(const Engine& engine);

}  // namespace gobble
