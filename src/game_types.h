#pragma once
#include "platform/scene/scene.h"

namespace gobble {
// Registers every component and asset kind of the game, once, after the engine layer's own
// (RegisterPlatformTypes).
void RegisterGameTypes();
}  // namespace gobble
