#include <gtest/gtest.h>

#include "hazards/hazards.h"
#include "runner/pile_rig.h"

namespace gobble::testing {
namespace {

// A stealer as a level lays it out: the zone, a sign, two doors (each at its own angle) and
// inactive hands at local x = -3 that reach to -0.5 in 0.4 s.
struct StealerRig {
    static constexpr float kDt = 0.02f;
    static constexpr float kLeftDoorStart = 0;
    static constexpr float kRightDoorStart = 37;  // degrees about z

    Engine engine;
    SceneObject& root = engine.CreateObject("stealer");
    SceneObject& sign = engine.CreateObject("sign", &root.transform());
    SceneObject& left = engine.CreateObject("left", &root.transform());
    SceneObject& right = engine.CreateObject("right", &root.transform());
    SceneObject& handsObject = engine.CreateObject("hands", &root.transform());
    StealingHands& hands = handsObject.AddComponent<StealingHands>();
    FoodStealer* stealer = nullptr;
    SceneObject& runner = engine.CreateObject("runner");
    Collider& runnerCollider = runner.AddComponent<Collider>();

    StealerRig() {
        RegisterGameTypes();
        root.transform().SetLocalPosition(Vec3(0, 0, 20));
        sign.SetActive(false);
        right.transform().SetLocalRotation(math::AngleAxis(kRightDoorStart, Vec3(0, 0, 1)));
        handsObject.transform().SetLocalPosition(Vec3(-3, 1, 0));
        hands.moveTo = -0.5f;
        hands.timeTaken = 0.4f;
        hands.easeType = Ease::linear;
        handsObject.SetActive(false);
        stealer = &root.AddComponent<FoodStealer>();
        stealer->stealingHands = &handsObject;
        stealer->stealWarning = &sign;
        stealer->leftDoor = &left;
        stealer->rightDoor = &right;
        runner.SetTag("Player");
        engine.Step(kDt);
    }
    // Runs the clock on to `t` seconds after `start`.
    void RunTo(double start, float t) {
        while (engine.time() < start + t - 1e-6) engine.Step(kDt);
    }
    static float DoorAngle(SceneObject& door, float start) {
        // Signed turn about z from the door's own starting angle.
        const Quat q =
            glm::inverse(math::AngleAxis(start, Vec3(0, 0, 1))) * door.transform().localRotation();
        return glm::degrees(2 * std::atan2(q.z, q.w));
    }
    float LeftTurn() { return DoorAngle(left, kLeftDoorStart); }
    float RightTurn() { return DoorAngle(right, kRightDoorStart); }
    float handsX() const { return handsObject.transform().localPosition().x; }
};

TEST(FoodStealer, OtherCollidersStartNothing) {
    StealerRig rig;
    SceneObject& item = rig.engine.CreateObject("item");
    item.SetTag("Collectibles");
    Collider& itemCollider = item.AddComponent<Collider>();
    rig.stealer->OnTriggerEnter(itemCollider);
    rig.RunTo(rig.engine.time(), 3);
    EXPECT_FALSE(rig.sign.activeSelf());
    EXPECT_FALSE(rig.handsObject.activeSelf());
    EXPECT_NEAR(rig.LeftTurn(), 0, 1e-3f);
    EXPECT_NEAR(rig.RightTurn(), 0, 1e-3f);
}

// The whole show, from the runner's entry: the sign pulses, the doors open a quarter turn
// each way from wherever they stand, the hands reach and come back, the sign goes and the
// doors shut at the angles they started from.
TEST(FoodStealer, RunnerEntryRunsTheWholeShow) {
    StealerRig rig;
    const double start = rig.engine.time();
    rig.stealer->OnTriggerEnter(rig.runnerCollider);
    EXPECT_TRUE(rig.sign.activeSelf());

    rig.RunTo(start, 0.48f);
    EXPECT_FALSE(rig.handsObject.activeSelf());
    EXPECT_NEAR(rig.sign.transform().localScale().x, 1.5f, 0.01f);
    rig.RunTo(start, 0.5f);
    EXPECT_TRUE(rig.handsObject.activeSelf());
    rig.RunTo(start, 0.66f);
    EXPECT_NEAR(rig.LeftTurn(), -90, 1e-2f);
    EXPECT_NEAR(rig.RightTurn(), 90, 1e-2f);
    // The hands start on the frame after their activation and take 0.4 s each way.
    rig.RunTo(start, 0.52f + 0.4f);
    EXPECT_NEAR(rig.handsX(), -0.5f, 1e-3f);
    EXPECT_NEAR(rig.hands.initialX, -3, 1e-6f);
    rig.RunTo(start, 0.52f + 0.8f);
    EXPECT_NEAR(rig.handsX(), -3, 1e-3f);
    rig.RunTo(start, 1.5f);
    EXPECT_NEAR(rig.sign.transform().localScale().x, 1.5f, 1e-3f);  // a swell every second
    rig.RunTo(start, 2.48f);
    EXPECT_TRUE(rig.sign.activeSelf());
    rig.RunTo(start, 2.5f);
    EXPECT_FALSE(rig.sign.activeSelf());
    rig.RunTo(start, 2.8f);
    EXPECT_NEAR(rig.LeftTurn(), 0, 1e-2f);
    EXPECT_NEAR(rig.RightTurn(), 0, 1e-2f);
    EXPECT_TRUE(rig.handsObject.activeSelf());  // they stay out
}

// No once-only flag: a second entry shows the warning and swings the doors again, but the
// hands, already active, do not reach a second time.
TEST(FoodStealer, SecondEntryRepeatsTheShowButNotTheReach) {
    StealerRig rig;
    rig.stealer->OnTriggerEnter(rig.runnerCollider);
    rig.RunTo(rig.engine.time(), 4);
    ASSERT_FALSE(rig.sign.activeSelf());

    const double again = rig.engine.time();
    rig.stealer->OnTriggerEnter(rig.runnerCollider);
    EXPECT_TRUE(rig.sign.activeSelf());
    float farthest = rig.handsX();
    while (rig.engine.time() < again + 1.5) {
        rig.engine.Step(StealerRig::kDt);
        farthest = std::max(farthest, rig.handsX());
        if (rig.engine.time() > again + 0.66 && rig.engine.time() < again + 0.7) {
            EXPECT_NEAR(rig.LeftTurn(), -90, 1e-2f);
            EXPECT_NEAR(rig.RightTurn(), 90, 1e-2f);
        }
    }
    EXPECT_NEAR(farthest, -3, 1e-6f);
    rig.RunTo(again, 3);
    EXPECT_NEAR(rig.LeftTurn(), 0, 1e-2f);
    EXPECT_NEAR(rig.RightTurn(), 0, 1e-2f);
}

// Physics and all: hands sweeping at the height of the middle item of three take it and the
// one above off the pile in the frame they touch it; the bottom item stays on the head, and
// the stolen ones ride back with the hands.
TEST(StealingHands, TakeTheTouchedItemAndThoseAboveAway) {
    PileRig rig;
    std::vector<SceneObject*> items;
    for (int i = 0; i < 3; ++i) {
        Collectible& f = rig.MakeFood("food" + std::to_string(i));
        f.cheeseON = true;
        f.object().GetComponent<Collider>()->size = Vec3(0.7f, 0.2f, 0.7f);
        rig.Frame();
        f.PlayerIsCollided();
        rig.runner->AddItemOnHead(f.object());
        items.push_back(&f.object());
    }
    rig.Run(1.5f);  // the pickup animations end
    const float middleY = items[1]->transform().position().y;
    ASSERT_GT(middleY - items[0]->transform().position().y, 0.2f);

    SceneObject& hands = rig.engine.CreateObject("hands");
    hands.SetTag("StealingHands");
    hands.transform().SetLocalPosition(Vec3(-3, middleY, 0));
    Collider& grip = hands.AddComponent<Collider>();
    grip.isTrigger = true;
    grip.size = Vec3(0.6f, 0.05f, 0.6f);
    StealingHands& reach = hands.AddComponent<StealingHands>();
    reach.moveTo = 0;
    reach.timeTaken = 0.5f;
    reach.easeType = Ease::linear;

    bool taken = false;
    for (int i = 0; i < 30 && !taken; ++i) {
        rig.Frame();
        taken = hands.transform().childCount() > 0;
    }
    ASSERT_TRUE(taken);
    EXPECT_EQ(hands.transform().childCount(), 2);
    EXPECT_EQ(rig.pileHeight(), 1);  // in the very frame of the touch
    EXPECT_EQ(rig.stack->transform().childCount() ? &rig.stack->transform().GetChild(0).object()
                                                  : nullptr,
              items[0]);
    EXPECT_EQ(rig.runner->topmostItemOnHead.get(), items[0]);

    rig.Run(1.0f);  // the hands are back at x = -3
    EXPECT_NEAR(hands.transform().position().x, -3, 1e-3f);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[size_t(i)]->transform().parent(), &hands.transform());
        EXPECT_LT(items[size_t(i)]->transform().position().x, -2);
    }
    EXPECT_EQ(items[0]->transform().parent(), &rig.stack->transform());
    EXPECT_NEAR(items[0]->transform().position().x, 0, 0.05f);
}

}  // namespace
}  // namespace gobble::testing
