#pragma once
// Touch input, the runner and its head stack.
#include "platform/scene/registry.h"
#include "runner/player_controller.h"
#include "runner/touch_detection.h"

namespace gobble {

// Registers TouchDetection and PlayerController.
void RegisterRunnerTypes(Registry& r);

}  // namespace gobble
