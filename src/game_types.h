#pragma once
#include "platform/scene/scene.h"

namespace gobble {
// Registers every component and asset kind of the engine layer and of the game, once.
void RegisterGameTypes();
}  // namespace gobble
