#pragma once
// The runner's trigger and the food items.
#include "collecting/collect_item.h"
#include "collecting/collectible.h"
#include "platform/scene/registry.h"

namespace gobble {

// Registers CollectItem and Collectible.
void RegisterCollectingTypes(Registry& r);

}  // namespace gobble
