/*
 * Checks how the built-in player steers and which button it would press. The pointer is sampled by
 * hand and the engine is never stepped, so the runner stays at the origin and a change in the
 * pointer's x comes from the pointer's own logic. The first samples are an opening wiggle, so the
 * steering tests take seven of them before they measure a step.
 */
#include "desktop/autoplay.h"

#include <gtest/gtest.h>

namespace gobble::desktop {
namespace {

class AutoplayTest : public ::testing::Test {
  protected:
    SceneObject& Food(Vec3 at, Transform* parent = nullptr) {
        SceneObject& o = engine.CreateObject("food", parent);
        o.SetTag("Collectibles");
        o.transform().SetPosition(at);
        return o;
    }
    // The pointer's x after `frames` samples, starting from the first.
    float XAfter(AutoplayPointer& a, int frames) {
        // Needs at least one frame, since the held check reads the last sample taken.
        PointerState s;
        for (int i = 0; i < frames; ++i) s = a.Sample();
        EXPECT_TRUE(s.held);
        return s.position.x;
    }
    // Must stay above the runner, whose initialiser already creates an object in it.
    Engine engine;
    SceneObject& runner = [this]() -> SceneObject& {
        SceneObject& r = engine.CreateObject("runner");
        r.SetTag("Player");
        return r;
    }();
};

TEST_F(AutoplayTest, DragsTowardTheNearestFoodAhead) {
    Food(Vec3(-3, 0, 5));  // nearer and to the left
    Food(Vec3(3, 0, 25));
    AutoplayPointer a(engine, Vec2(540, 960));
    float start = a.Sample().position.x;
    for (int i = 0; i < 6; ++i) a.Sample();  // past the opening wiggle
    float before = a.Sample().position.x;
    float after = a.Sample().position.x;
    EXPECT_FLOAT_EQ(start, 270);
    // The runner is at x = 0, so the step is 2 * -3 = -6; choosing the farther food at x = 3 would
    // give +6.
    EXPECT_FLOAT_EQ(after - before, -6) << "gain 2 pixels per unit, toward x = -3";
}

TEST_F(AutoplayTest, IgnoresFoodBehindCarriedOrHidden) {
    Food(Vec3(4, 0, -2));                      // behind
    Food(Vec3(4, 0, 3), &runner.transform());  // carried by the runner
    SceneObject& pile = engine.CreateObject("pile");
    // At z = 0.4 this is slightly ahead and its parent is not the runner, so neither of the first
    // two cases rules it out.
    Food(Vec3(0.3f, 2, 0.4f), &pile.transform());  // on a pile kept elsewhere, level with it
    Food(Vec3(4, 0, 8)).SetActive(false);          // hidden
    SceneObject& other = Food(Vec3(4, 0, 9));
    other.SetTag("Untagged");  // knocked off
    AutoplayPointer a(engine, Vec2(540, 960));
    EXPECT_EQ(a.Target(runner), nullptr);
    float x6 = XAfter(a, 7);
    EXPECT_FLOAT_EQ(a.Sample().position.x, x6) << "no target: the pointer stays where it is";
}

TEST_F(AutoplayTest, OpensWithASidewaysDragSoTheRunStarts) {
    AutoplayPointer a(engine, Vec2(540, 960));
    float first = a.Sample().position.x;
    float second = a.Sample().position.x;
    EXPECT_GT(second, first);
}

TEST_F(AutoplayTest, StepIsClamped) {
    Food(Vec3(100, 0, 2));
    AutoplayPointer a(engine, Vec2(540, 960));
    float x = XAfter(a, 7);
    // At 2 pixels per unit, food 100 units to the side would ask for a step of 200, so the limit
    // applies.
    EXPECT_FLOAT_EQ(a.Sample().position.x - x, a.maxStep);
}

TEST(AutoplayButtons, PressesAShownBoundButton) {
    Engine engine;
    SceneObject& hidden = engine.CreateObject("hidden");
    auto& b1 = hidden.AddComponent<UiButton>();
    hidden.SetActive(false);
    SceneObject& unbound = engine.CreateObject("unbound");
    unbound.AddComponent<UiButton>();
    EXPECT_EQ(ButtonToPress(engine), nullptr);
    SceneObject& shown = engine.CreateObject("shown");
    auto& b2 = shown.AddComponent<UiButton>();
    ResponseBinding binding;
    // This binding is all that sets the button apart from the unbound one. Its target need not be
    // shown: b1 sits on the hidden object.
    binding.target = Ref<Component>(&b1);
    b2.onClick.bindings.push_back(binding);
    EXPECT_EQ(ButtonToPress(engine), &b2);
}

}  // namespace
}  // namespace gobble::desktop
