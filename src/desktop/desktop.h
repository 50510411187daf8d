#pragma once
// The desktop player: an SDL2 window with an OpenGL renderer, the HUD, SDL input and haptics.

namespace gobble::desktop {}
