#pragma once
// Knocking items off the pile and their fall, feeding the pile to the eaters at the finish,
// and the eaters' faces.
#include "platform/scene/registry.h"
#include "stack_loss/fall_off.h"
#include "stack_loss/mouth_animation.h"
#include "stack_loss/unhinge.h"

namespace gobble {

// Registers Unhinge, FallOff and MouthAnimation.
void RegisterStackLossTypes(Registry& r);

}  // namespace gobble
