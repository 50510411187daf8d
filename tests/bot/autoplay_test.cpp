#include "bot/autoplay.h"

#include <gtest/gtest.h>

#include "game_types.h"
#include "hazards/hazards.h"
#include "platform/physics/physics.h"
#include "runner/player_controller.h"

namespace gobble::bot {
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
        PointerState s;
        for (int i = 0; i < frames; ++i) s = a.Sample();
        EXPECT_TRUE(s.held);
        return s.position.x;
    }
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
    EXPECT_FLOAT_EQ(after - before, -6) << "gain 2 pixels per unit, toward x = -3";
}

TEST_F(AutoplayTest, IgnoresFoodBehindCarriedOrHidden) {
    Food(Vec3(4, 0, -2));                      // behind
    Food(Vec3(4, 0, 3), &runner.transform());  // carried by the runner
    SceneObject& pile = engine.CreateObject("pile");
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
    EXPECT_FLOAT_EQ(a.Sample().position.x - x, a.maxStep);
}

// A runner at the origin with one item on its head, between bounds at x = +-3.6, and hazards
// 8 units ahead.
class AutoplayHazards : public ::testing::Test {
  protected:
    AutoplayHazards() {
        RegisterGameTypes();
        runner.SetTag("Player");
        stack.transform().SetLocalPosition(Vec3(0, 1, 0));
        engine.CreateObject("item", &stack.transform())
            .transform()
            .SetLocalPosition(Vec3(0, 0.1f, 0));
        runner.AddComponent<PlayerController>().stack = &stack;
        for (float x : {-3.6f, 3.6f}) {
            SceneObject& side = engine.CreateObject("side");
            side.SetTag("BoundingBox");
            side.transform().SetPosition(Vec3(x, 1, 50));
            side.AddComponent<Collider>().size = Vec3(1, 4, 120);
        }
    }
    // A moving hazard at (x, 1.2, 8) with a 0.4 box collider tagged `tag` on a child.
    template <class T>
    T& Hazard(float x, const char* tag = "Obstacles") {
        SceneObject& o = engine.CreateObject("hazard");
        o.transform().SetPosition(Vec3(x, 1.2f, 8));
        SceneObject& part = engine.CreateObject("part", &o.transform());
        part.SetTag(tag);
        part.AddComponent<Collider>().size = Vec3(0.4f);
        return o.AddComponent<T>();
    }
    SceneObject& Food(float x) {
        SceneObject& f = engine.CreateObject("food");
        f.SetTag("Collectibles");
        f.transform().SetPosition(Vec3(x, 0.45f, 5));
        return f;
    }
    Engine engine;
    SceneObject& runner = engine.CreateObject("runner");
    SceneObject& stack = engine.CreateObject("stack", &runner.transform());
};

// The clear place is worked out from the whole motion, not from where the hazard stands: a
// slide from -2.4 to 0.2 blocks the pile up to 0.2 + 0.2 (its half size) + 0.75 (the pile's
// half width and the clearance).
TEST_F(AutoplayHazards, SteersClearOfTheWholeSlide) {
    auto& slider = Hazard<X_PingPong>(-2.4f);
    slider.xPosition = 0.2f;
    Food(0);
    AutoplayPointer a(engine, Vec2(540, 960));
    EXPECT_NEAR(a.SteerX(runner), 0.2f + 0.2f + 0.75f, 1e-4f);
}

TEST_F(AutoplayHazards, StealerHandsCountFromBehindTheirDoors) {
    auto& hands = Hazard<StealingHands>(4.8f, "StealingHands");
    hands.moveTo = 0.5f;
    hands.object().SetActive(false);
    Food(1.0f);
    AutoplayPointer a(engine, Vec2(540, 960));
    EXPECT_NEAR(a.SteerX(runner), 0.5f - 0.2f - 0.75f, 1e-4f);
}

// A swing about z from -40 to +40 degrees of a blade hanging 3 units below its pivot reaches
// 3 sin 40 to either side.
TEST_F(AutoplayHazards, SwingIsSweptThroughItsArc) {
    auto& knife = Hazard<SwingingKnife>(0);
    knife.rotateby = 80.0f / 360.0f;
    knife.easeType = Ease::linear;
    knife.transform().SetPosition(Vec3(-1, 4.2f, 8));
    knife.transform().SetLocalRotation(math::AngleAxis(-40, Vec3(0, 0, 1)));
    knife.transform().GetChild(0).SetLocalPosition(Vec3(0, -3, 0));
    Food(0);
    AutoplayPointer a(engine, Vec2(540, 960));
    // Corners of the 0.4 box at 3 units: the farthest reach is a little beyond 3 sin 40.
    const float steer = a.SteerX(runner);
    EXPECT_GT(steer, -1 + 3 * std::sin(glm::radians(40.0f)) + 0.75f);
    EXPECT_LT(steer, -1 + 3.3f * std::sin(glm::radians(40.0f)) + 0.2f + 0.75f);
}

TEST_F(AutoplayHazards, KeepsToTheFoodWhenNothingCanBeLostOrAvoided) {
    auto& wide = Hazard<X_PingPong>(-3.5f);
    wide.xPosition = 3.5f;  // across the whole track
    Food(0.5f);
    AutoplayPointer a(engine, Vec2(540, 960));
    EXPECT_FLOAT_EQ(a.SteerX(runner), 0.5f);
    auto& narrow = Hazard<X_PingPong>(0);
    narrow.xPosition = 1;
    stack.transform().GetChild(0).SetParent(nullptr);  // an empty head has nothing to lose
    AutoplayPointer b(engine, Vec2(540, 960));
    EXPECT_FLOAT_EQ(b.SteerX(runner), 0.5f);
}

// The spoon's bob lifts its reach by yPos minus its starting height, no more: a pile whose top
// stays below the lowest point of the reach is left alone.
TEST_F(AutoplayHazards, SpoonReachSpansItsBobAndItsTurn) {
    auto& spoon = Hazard<SpinningSpoon>(0);
    spoon.yPos = 2.2f;
    spoon.transform().GetChild(0).SetLocalPosition(Vec3(1.5f, 0, 0));
    HazardMap map;
    map.Refresh(engine, runner);
    ASSERT_EQ(map.reaches().size(), 1u);
    const Box& b = map.reaches()[0];
    EXPECT_NEAR(b.min.y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.max.y, 2.4f, 1e-4f);
    // A whole turn about y carries the box's farthest corner, (1.7, 0.2) from the axis, to
    // either side (sampled every 15 degrees, so a little short of it).
    const float corner = std::sqrt(1.7f * 1.7f + 0.2f * 0.2f);
    EXPECT_NEAR(b.max.x, corner, 0.02f);
    EXPECT_NEAR(b.min.x, -corner, 0.02f);
}

// Hazards far ahead, or above the pile, do not move it.
TEST_F(AutoplayHazards, IgnoresHazardsBeyondLookAheadOrAboveThePile) {
    auto& far = Hazard<X_PingPong>(0);
    far.xPosition = 1;
    far.transform().SetPosition(Vec3(0, 1.2f, 40));
    auto& high = Hazard<X_PingPong>(0);
    high.xPosition = 1;
    high.transform().SetPosition(Vec3(0, 3, 8));
    Food(0.5f);
    AutoplayPointer a(engine, Vec2(540, 960));
    EXPECT_FLOAT_EQ(a.SteerX(runner), 0.5f);
}

// Each scene load (the next level, a retry, a restart) lifts the finger for a frame; the press
// after it goes as the very first one did: from the same place, with the same opening drag.
TEST(AutoplayRestart, LetsGoAndPressesAnewOnEachSceneLoad) {
    Engine engine;
    engine.SetSceneLoader([](Engine& e, int) {
        e.CreateObject("runner").SetTag("Player");
        return true;
    });
    AutoplayPointer a(engine, Vec2(540, 960));
    engine.LoadSceneNow(0);  // loaded after the pointer was made, before its first sample
    std::vector<PointerState> fresh;
    for (int i = 0; i < 8; ++i) fresh.push_back(a.Sample());
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load + 1));
        engine.LoadSceneNow(0);
        PointerState up = a.Sample();
        EXPECT_FALSE(up.held);
        EXPECT_TRUE(up.releasedThisFrame);
        for (const PointerState& want : fresh) {
            PointerState s = a.Sample();
            EXPECT_TRUE(s.held);
            EXPECT_FALSE(s.releasedThisFrame);
            EXPECT_FLOAT_EQ(s.position.x, want.position.x);
            EXPECT_FLOAT_EQ(s.position.y, want.position.y);
        }
    }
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
    binding.target = Ref<Component>(&b1);
    b2.onClick.bindings.push_back(binding);
    EXPECT_EQ(ButtonToPress(engine), &b2);
}

}  // namespace
}  // namespace gobble::bot
