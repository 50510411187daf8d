#pragma once
// Food that is already on the runner's head when a level starts, for playing and measuring
// tall piles (`gobble play --pile N`, the browser build's benchmark, bench/level_bench.cpp).
#include <functional>
#include <vector>

#include "platform/scene/scene.h"

namespace gobble {

class CollectItem;

// Collects its items through the runner's trigger in the level's first frame, bottom item
// first, exactly as the trigger collects food it runs into: ItemCollected is raised for each,
// each turns into its stack shape and joins the pile with its link, sway and fall-off
// components. It is made after its items, so its start comes after theirs: each item has
// shown its track shape and begun its idle motion, as on the track, before it is picked up.
// Then it removes itself.
class StartingPile : public Component {
  public:
    Ref<CollectItem> trigger;
    std::vector<Ref<SceneObject>> items;
    void Start() override;
};

// Makes `count` food items with `makeFood` in the scene just built (before its first frame)
// and has the scene's runner trigger collect them when the level starts. Returns how many
// items were made: 0 in a scene without a runner trigger (nothing is made), fewer than `count`
// when `makeFood` fails (returns nullptr; the caller reports why).
int StartWithPile(Engine& engine, int count, const std::function<SceneObject*()>& makeFood);

}  // namespace gobble
