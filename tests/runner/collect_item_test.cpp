#include <gtest/gtest.h>

#include "runner/pile_rig.h"

namespace gobble::testing {
namespace {

// The runner's trigger, wired to the rig's runner and channels.
struct TriggerRig : PileRig {
    CollectItem* trigger = nullptr;
    TriggerRig() {
        SceneObject& t = engine.CreateObject("trigger", &body->transform());
        trigger = &t.AddComponent<CollectItem>();
        trigger->playerController = runner;
        trigger->ItemCollected = &itemCollected;
        trigger->ChangeCameraTarget = &cameraTarget;
    }
    Collider& ColliderOf(SceneObject& o) { return *o.GetComponent<Collider>(); }
    Collectible& FoodOnTrack(Vec3 at) {
        Collectible& food = MakeFood();
        food.object().transform().SetPosition(at);
        return food;
    }
};

TEST(CollectItem, FoodIsAnnouncedThenMarkedThenPiled) {
    TriggerRig rig;
    Collectible& food = rig.FoodOnTrack(Vec3(0, 0, 5));
    food.cheeseON = true;
    rig.Run(1.5f);  // the idle pulse has grown the item
    ASSERT_GT(food.object().transform().localScale().x, 1.05f);

    rig.trigger->OnTriggerEnter(rig.ColliderOf(food.object()));

    EXPECT_EQ(rig.log->collected, 1);
    EXPECT_EQ(rig.log->pileAtCollect, 0);  // listeners ran before the item joined
    EXPECT_TRUE(food.isCollided);
    EXPECT_TRUE(food.playerCollided);
    EXPECT_EQ(rig.pileHeight(), 1);
    EXPECT_EQ(food.object().transform().localScale(), Vec3(1));
    EXPECT_EQ(rig.runner->topmostItemOnHead.get(), &food.object());
}

TEST(CollectItem, ItemAlreadyOnThePileIsNotCollectedAgain) {
    TriggerRig rig;
    Collectible& food = rig.FoodOnTrack(Vec3(0, 0, 5));
    rig.Frame();
    rig.trigger->OnTriggerEnter(rig.ColliderOf(food.object()));
    rig.trigger->OnTriggerEnter(rig.ColliderOf(food.object()));
    EXPECT_EQ(rig.log->collected, 1);
    EXPECT_EQ(rig.pileHeight(), 1);
    EXPECT_EQ(rig.haptics.pops, 1);
}

TEST(CollectItem, CollectableWithoutFoodAndUnknownTagsDoNothing) {
    TriggerRig rig;
    SceneObject& bare = rig.MakeItem();
    bare.AddComponent<Collider>();
    Collider& other = rig.MakeZone("Scenery");
    rig.Frame();
    rig.trigger->OnTriggerEnter(*bare.GetComponent<Collider>());
    rig.trigger->OnTriggerEnter(other);
    EXPECT_EQ(rig.log->collected, 0);
    EXPECT_EQ(rig.log->levelFailed, 0);
    EXPECT_FALSE(rig.runner->gameOver);
    EXPECT_EQ(rig.pileHeight(), 0);
}

TEST(CollectItem, FinishLineWithAnEmptyPileFailsTheLevelOnce) {
    TriggerRig rig;
    Collider& finish = rig.MakeZone("FinishLine");
    rig.trigger->OnTriggerEnter(finish);
    rig.trigger->OnTriggerEnter(finish);
    EXPECT_TRUE(rig.runner->gameOver);
    EXPECT_TRUE(rig.trigger->finishLineReached);
    EXPECT_EQ(rig.log->levelFailed, 1);
    EXPECT_TRUE(rig.log->cameraTargets.empty());
}

TEST(CollectItem, FinishLineWithAPileTurnsTheCameraToTheTopItem) {
    TriggerRig rig;
    std::vector<SceneObject*> items = rig.Pile(3);
    Collider& finish = rig.MakeZone("FinishLine");
    rig.trigger->OnTriggerEnter(finish);
    rig.trigger->OnTriggerEnter(finish);
    EXPECT_TRUE(rig.runner->gameOver);
    EXPECT_EQ(rig.log->levelFailed, 0);
    EXPECT_EQ(rig.log->cameraTargets, std::vector<SceneObject*>{items[2]});
}

TEST(CollectItem, EveryBoundingBoxContactFailsTheLevel) {
    TriggerRig rig;
    Collider& bounds = rig.MakeZone("BoundingBox");
    for (int i = 0; i < 3; ++i) rig.trigger->OnTriggerEnter(bounds);
    EXPECT_TRUE(rig.runner->gameOver);
    EXPECT_EQ(rig.log->levelFailed, 3);
}

TEST(CollectItem, SBendIsTrackedInAndOut) {
    TriggerRig rig;
    Collider& bend = rig.MakeZone("SBend");
    Collider& other = rig.MakeZone("Scenery");
    rig.trigger->OnTriggerEnter(bend);
    EXPECT_TRUE(rig.trigger->enteredSBend);
    rig.trigger->OnTriggerExit(other);
    EXPECT_TRUE(rig.trigger->enteredSBend);
    rig.trigger->OnTriggerExit(bend);
    EXPECT_FALSE(rig.trigger->enteredSBend);
}

// The whole path through the simulation: the runner's trigger sweeps along a row of food,
// collects each item as it touches it, and an obstacle over the track knocks the pile's upper
// part off on the way; then the run ends at the finish line.
TEST(CollectItem, RunnerCollectsARowOfFoodThroughRealTriggers) {
    TriggerRig rig;
    rig.body->GetComponent<RigidBody>()->useGravity = false;
    Collider& sensor = rig.trigger->object().AddComponent<Collider>();
    sensor.isTrigger = true;
    sensor.size = Vec3(1, 2, 1);
    rig.trigger->object().SetTag("Player");
    for (int i = 0; i < 4; ++i) {
        Collectible& food = rig.FoodOnTrack(Vec3(0, 0.5f, 3.0f + 2.0f * float(i)));
        food.pattyON = true;
        food.GetComponent<Collider>()->size = Vec3(0.6f);
    }
    // A bar across the track that only the top item of four reaches (the items sit at
    // heights 1.1 to 1.85, each 0.6 tall).
    Collider& bar = rig.MakeZone("Obstacles");
    bar.object().transform().SetPosition(Vec3(0, 2.1f, 14));
    bar.size = Vec3(4, 0.2f, 0.3f);
    Collider& finish = rig.MakeZone("FinishLine");
    finish.object().transform().SetPosition(Vec3(0, 1, 20));
    finish.size = Vec3(6, 4, 0.5f);

    rig.runner->canMove = true;
    rig.runner->playerSpeed = 1;
    rig.runner->desiredPlayerSpeed = 1;  // 10 units per second
    rig.Run(1.15f);
    EXPECT_EQ(rig.log->collected, 4);
    EXPECT_EQ(rig.pileHeight(), 4);

    rig.Run(1.0f);
    EXPECT_EQ(rig.pileHeight(), 3);  // the bar took the top item
    EXPECT_TRUE(rig.runner->gameOver);
    EXPECT_EQ(rig.log->cameraTargets.size(), 1u);
    EXPECT_EQ(rig.log->levelFailed, 0);
}

}  // namespace
}  // namespace gobble::testing
