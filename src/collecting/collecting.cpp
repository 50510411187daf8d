/*
 * Enters the four collecting components in the registry, each under its class name.
 */
#include "collecting/collecting.h"

namespace gobble {

void RegisterCollectingTypes(Registry& r) {
    r.Register<Collectible>("Collectible");
    r.Register<SauceTrigger>("SauceTrigger");
    r.Register<SauceImage>("SauceImage");
    r.Register<SauceItem>("SauceItem");
}

}  // namespace gobble
