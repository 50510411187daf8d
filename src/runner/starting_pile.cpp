/*
 * Works in two steps: StartWithPile makes the food and leaves references to it on a temporary
 * object, whose Start later feeds them in order to CollectFood.
 */
#include "runner/starting_pile.h"

#include "runner/collect_item.h"

namespace gobble {

void StartingPile::Start() {
    if (CollectItem* collect = trigger.get())
        for (const Ref<SceneObject>& item : items)
            if (SceneObject* food = item.get()) collect->CollectFood(*food);
    items.clear();
    engine().Destroy(object());
}

int StartWithPile(Engine& engine, int count, const std::function<SceneObject*()>& makeFood) {
    CollectItem* collect = nullptr;
    for (const auto& o : engine.objects()) {
        // An object awaiting destruction can still be listed, and its trigger could be gone before
        // Start runs.
        if (o->destroyPending()) continue;
        if ((collect = o->GetComponent<CollectItem>())) break;
    }
    if (!collect || count <= 0) return 0;
    std::vector<Ref<SceneObject>> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        SceneObject* food = makeFood();
        if (!food) break;
        items.emplace_back(food);
    }
    if (items.empty()) return 0;
    auto& pile = engine.CreateObject("Starting Pile").AddComponent<StartingPile>();
    pile.trigger = collect;
    pile.items = std::move(items);
    // Counted on the component, since items was moved from.
    return int(pile.items.size());
}

}  // namespace gobble
