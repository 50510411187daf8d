#pragma once
// What every item on a pile carries, whoever piles it up and whatever takes it off: the links
// to its neighbours and the sway back toward the pile's axis.
#include "pile/restore_position.h"
#include "pile/stack_item.h"
#include "platform/scene/registry.h"

namespace gobble {

// Registers StackItem and RestorePosition.
void RegisterPileTypes(Registry& r);

}  // namespace gobble
