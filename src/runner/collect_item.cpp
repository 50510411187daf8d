/*
 * Turns trigger contacts into pile growth, a sauce verdict or the end of the run. OnTriggerEnter
 * checks the other object's tags. Food and the bottle are announced first, then handed to
 * PlayerController::AddItemOnHead. The ending branches set the runner's gameOver, which stops its
 * motion in Update.
 */
#include "runner/collect_item.h"

#include "channels/tags.h"
#include "collecting/collectible.h"
#include "collecting/sauce_item.h"
#include "platform/physics/physics.h"
#include "runner/player_controller.h"
#include "stack_loss/unhinge.h"

namespace gobble {

bool CollectItem::CollectFood(SceneObject& item) {
    PlayerController* runner = playerController.get();
    if (!runner || !item.CompareTag(tags::kCollectibles)) return false;
    auto* food = item.GetComponent<Collectible>();
    if (!food || food->isCollided) return false;
    // Announced while the pile still holds the previous items only.
    if (ItemCollected) ItemCollected->Raise(1);
    // Marks the item as taken, so a later contact with it stops at the check above and cannot
    // announce or stack it twice.
    food->isCollided = true;
    food->PlayerIsCollided();
    item.transform().SetLocalScale(Vec3(1));  // undoes whatever the idle pulse reached
    runner->AddItemOnHead(item);
    return true;
}

void CollectItem::OnTriggerEnter(Collider& other) {
    PlayerController* runner = playerController.get();
    if (!runner) return;
    SceneObject& item = other.object();

    // Five independent tests, in this order.
    if (item.CompareTag(tags::kCollectibles)) {
        // The result is not needed: the sauce test below runs whether or not the item was food.
        CollectFood(item);
        auto* sauce = item.GetComponent<SauceItem>();
        if (sauce && !sauceCollected) {
            sauceCollected = true;
            if (ItemCollected) ItemCollected->Raise(1);
            sauce->PlayerIsCollided();
            runner->AddItemOnHead(item);  // a bottle keeps the scale its pulse had reached
            // Only the three named bottles are judged; any other is just counted.
            const std::string& name = item.name();
            // The runner compares the name with the requested sauce and raises the verdict; with
            // no request yet, the verdict is wrong.
            if (IsRequestableSauce(name)) runner->SauceItemCollected(name);
        }
    }
    if (item.CompareTag(tags::kSBend)) enteredSBend = true;
    if (item.CompareTag(tags::kFinishLine) && !finishLineReached) {
        finishLineReached = true;
        runner->gameOver = true;
        // Arriving with 0 items fails the level; 1 or more starts the finish.
        if (!runner->stack || runner->stack->transform().childCount() == 0) {
            if (runner->LevelFailed) runner->LevelFailed->Raise();
        } else {
            if (ChangeCameraTarget) ChangeCameraTarget->Raise(runner->topmostItemOnHead.get());
            if (SceneObject* bottom = runner->bottomMostItemOnHead.get())
                if (auto* unhinge = bottom->GetComponent<Unhinge>()) unhinge->FoodMouth();
        }
    }
    if (item.CompareTag(tags::kBoundingBox)) {
        // Also makes the runner's Update skip its own out-of-world test, which would raise
        // LevelFailed again.
        runner->gameOver = true;
        if (runner->LevelFailed) runner->LevelFailed->Raise();
    }
}

// Needs no runner, unlike entry, so the flag clears even when that reference is empty.
void CollectItem::OnTriggerExit(Collider& other) {
    if (other.object().CompareTag(tags::kSBend)) enteredSBend = false;
}

// The three flags are run state, not registered here, and start false.
void CollectItem::Describe(TypeInfo<CollectItem>& t) {
    t.Field("playerController", &CollectItem::playerController, Required);
    t.Field("ChangeCameraTarget", &CollectItem::ChangeCameraTarget);
    t.Field("ItemCollected", &CollectItem::ItemCollected);
}

}  // namespace gobble
