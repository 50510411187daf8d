#pragma once
// The food items and the sauce choice.
#include "collecting/collectible.h"
#include "collecting/sauce_image.h"
#include "collecting/sauce_item.h"
#include "collecting/sauce_trigger.h"
#include "platform/scene/registry.h"

namespace gobble {

// Registers Collectible, SauceTrigger, SauceImage and SauceItem.
void RegisterCollectingTypes(Registry& r);

}  // namespace gobble
