#pragma once
// Touch input, the runner and its head stack.
#include "platform/scene/registry.h"
#include "runner/player_controller.h"
#include "runner/restore_position.h"
#include "runner/stack_item.h"
#include "runner/touch_detection.h"

namespace gobble {

// Registers TouchDetection, PlayerController and the pile's StackItem and RestorePosition.
void RegisterRunnerTypes(Registry& r);

}  // namespace gobble
