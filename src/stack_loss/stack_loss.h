#pragma once
// Knocking items off the pile and their fall.
#include "platform/scene/registry.h"
#include "stack_loss/fall_off.h"
#include "stack_loss/unhinge.h"

namespace gobble {

// Registers Unhinge and FallOff.
void RegisterStackLossTypes(Registry& r);

}  // namespace gobble
