#pragma once
#include "platform/scene/scene.h"

namespace gobble {

// An item's way off the pile, as the item's own hazard contacts take it. An item is given one
// when it joins the pile (Unhinge is the one there is), so an item still on the track has none.
class PileExit : public Component {
  public:
    // Knocks off this item and every item above it.
    virtual void UnhingeItem() = 0;
    // Knocks off this item and every item below it.
    virtual void UnhingeBelowItem() = 0;
    // Moves this item and every item above it under `stolenStack`.
    virtual void StealingFood(SceneObject* stolenStack) = 0;
};

}  // namespace gobble
