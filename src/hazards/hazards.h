#pragma once
// Obstacles that move on their own, and the food stealer.
#include "hazards/destructing_hand.h"
#include "hazards/food_stealer.h"
#include "hazards/fork_movement.h"
#include "hazards/spinning_spoon.h"
#include "hazards/stealing_hands.h"
#include "hazards/swinging_knife.h"
#include "hazards/x_ping_pong.h"
#include "platform/scene/registry.h"

namespace gobble {

// Registers the five moving hazards, FoodStealer and StealingHands.
void RegisterHazardTypes(Registry& r);

}  // namespace gobble
