#pragma once
// The engine layer's own component and asset kinds (drawing, physics, sprites), registered once
// in the global registry. A game registers its kinds after these (src/game_types.cpp).

namespace gobble {
void RegisterPlatformTypes();
}  // namespace gobble
