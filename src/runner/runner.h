#pragma once
// Touch input, the runner with the pile on its head, and its trigger.
#include "platform/scene/registry.h"
#include "runner/collect_item.h"
#include "runner/player_controller.h"
#include "runner/steer_hint.h"
#include "runner/touch_detection.h"

namespace gobble {

// Registers TouchDetection, PlayerController and CollectItem.
void RegisterRunnerTypes(Registry& r);

}  // namespace gobble
