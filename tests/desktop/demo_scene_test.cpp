/*
 * Builds the demo scene and looks up its objects by path, then plays it with a scripted pointer to
 * check running, collecting and pausing together.
 */
#include "desktop/demo_scene.h"

#include <gtest/gtest.h>

namespace gobble::desktop {
namespace {

int CountTagged(const Engine& engine, const std::string& tag) {
    int n = 0;
    for (const auto& o : engine.objects()) n += o->CompareTag(tag);
    return n;
}

TEST(DemoScene, HasEverythingThePlayerDraws) {
    Engine engine;
    // The count of 10 below also shows that the five piled items do not carry the "Collectibles"
    // tag.
    BuildDemoScene(engine, {.pile = 5, .foodOnTrack = 10});
    EXPECT_NE(engine.Find("Main Camera")->GetComponent<Camera>(), nullptr);
    EXPECT_NE(engine.Find("Light")->GetComponent<DirectionalLight>(), nullptr);
    EXPECT_NE(engine.Find("Canvas/Score")->GetComponent<UiText>(), nullptr);
    EXPECT_NE(engine.Find("Canvas/Pause")->GetComponent<UiButton>(), nullptr);
    EXPECT_EQ(CountTagged(engine, "Player"), 1);
    EXPECT_EQ(CountTagged(engine, "Collectibles"), 10);
    EXPECT_EQ(engine.Find("Runner/Stack")->transform().childCount(), 5);
}

TEST(DemoScene, EveryFoodLookIsBuiltFromKnownPrimitives) {
    Engine engine;
    for (int i = 0; i < kFoodKinds; ++i) {
        SceneObject& holder = engine.CreateObject(FoodName(Food(i)));
        // The model goes under a holder of its own, so the child count belongs to this food alone.
        float h = AddFoodModel(engine, holder.transform(), Food(i));
        EXPECT_GT(h, 0) << FoodName(Food(i));
        ASSERT_GT(holder.transform().childCount(), 0) << FoodName(Food(i));
    }
}

TEST(DemoScene, RunnerRunsWhileHeldAndPilesUpFood) {
    Engine engine;
    ScriptedPointer pointer;
    engine.SetPointerInput(&pointer);
    BuildDemoScene(engine, {.foodOnTrack = 24});
    SceneObject& runner = *engine.Find("Runner");
    pointer.Press(Vec2(270, 300));
    // The pointer is held without moving. Passing z = 60 in 10 s takes more than 6 units per
    // second on average.
    for (int i = 0; i < 600; ++i) engine.Step(1.0f / 60);  // straight ahead for 10 s
    EXPECT_GT(runner.transform().position().z, 60);
    auto& rc = *runner.GetComponent<DemoRunner>();
    EXPECT_GT(rc.collected, 0) << "food near the middle of the track is picked up";
    EXPECT_EQ(engine.Find("Runner/Stack")->transform().childCount(), rc.collected);
    EXPECT_EQ(engine.Find("Canvas/Score")->GetComponent<UiText>()->text,
              std::to_string(rc.collected));
    // The pause button stops the runner.
    engine.Find("Canvas/Pause")->GetComponent<UiButton>()->Click();
    // Allows two seconds for coming to rest; after that a further step must not move the runner.
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    float z = runner.transform().position().z;
    engine.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(runner.transform().position().z, z);
    // The pointer is declared after the engine and so destroyed first; detaching it keeps the
    // engine from holding a dangling pointer.
    engine.SetPointerInput(nullptr);
}

}  // namespace
}  // namespace gobble::desktop
