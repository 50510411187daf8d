/*
 * Enters the hazard component classes in the registry, each under a string equal to its class
 * name.
 */
#include "hazards/hazards.h"

namespace gobble {

void RegisterHazardTypes(Registry& r) {
    r.Register<SpinningSpoon>("SpinningSpoon");
    r.Register<SwingingKnife>("SwingingKnife");
    r.Register<X_PingPong>("X_PingPong");
    r.Register<DestructingHand>("DestructingHand");
    r.Register<ForkMovement>("ForkMovement");
    r.Register<FoodStealer>("FoodStealer");
    r.Register<StealingHands>("StealingHands");
}

}  // namespace gobble
