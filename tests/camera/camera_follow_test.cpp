/*
 * Drives a small camera rig frame by frame and checks where the camera ends up and which offsets,
 * rates and targets it then holds. Each test builds its own rig, sets fields or calls a method as
 * the game would, steps the engine, and then reads positions and public fields. A step moves the
 * rig first and the camera, its child, after it, so a camera position mixes the parent's motion
 * with its own. Rates are fractions of the remaining way per second, capped at the whole way,
 * which is why large rates or long frames give exact landings.
 */
#include <gtest/gtest.h>

#include "camera/camera.h"
#include "collecting/collecting.h"
#include "game_types.h"
#include "runner/runner.h"
#include "support/case_name.h"

namespace gobble::testing {
namespace {

// A camera rig built in code: the target carries the runner's trigger, the rig follows the
// target along z, and the camera, the rig's child, follows the target.
struct CameraRig {
    // Holds the objects that the pointers below refer to, so they are good only as long as this
    // rig lives.
    Engine engine;
    SceneObject* target = nullptr;
    CollectItem* trigger = nullptr;
    PlayerController* runner = nullptr;
    CameraParentFollow* rig = nullptr;
    CameraFollow* camera = nullptr;

    static constexpr Vec3 kOffset{0, 4, -6};
    // Lift per item in the pile, and below it the pull-back per item. They count from the first
    // item but apply from a pile of eleven: 11 items lift by 11 x 0.3 = 3.3.
    static constexpr float kMovementHeight = 0.3f;
    static constexpr float kMovementDistance = 0.4f;

    CameraRig() {
        RegisterGameTypes();
        runner = &engine.CreateObject("runner").AddComponent<PlayerController>();
        target = &engine.CreateObject("sensor");
        trigger = &target->AddComponent<CollectItem>();
        SceneObject& rigObject = engine.CreateObject("rig");
        rig = &rigObject.AddComponent<CameraParentFollow>();
        rig->target = &target->transform();
        rig->smoothSpeed = 1000;  // keeps up exactly: each test moves only what it looks at
        // Being a child of the rig, the camera is carried along whenever the rig moves, even if
        // its own component is disabled.
        SceneObject& cameraObject = engine.CreateObject("camera", &rigObject.transform());
        camera = &cameraObject.AddComponent<CameraFollow>();
        camera->target = &target->transform();
        camera->playerController = runner;
        camera->offset = kOffset;
        camera->movementHeight = kMovementHeight;
        camera->movementDistance = kMovementDistance;
        // At 0.02 s a frame this is 20 times the way, capped to one, so y and z land in a single
        // frame. The sideways rate is left alone because the camera picks it itself.
        camera->smoothSpeedY = 1000;
        camera->smoothSpeedZ = 1000;
    }
    void Frame(float dt = 0.02f) { engine.Step(dt); }
    // Rounds to the nearest number of frames: 1.96 / 0.02 may come out just under 98 in floats,
    // and plain truncation would then lose a frame.
    void Run(float seconds, float dt = 0.02f) {
        for (int i = 0, n = int(seconds / dt + 0.5f); i < n; ++i) Frame(dt);
    }
    // A world position, so it includes what the rig has carried the camera; tests of the camera's
    // own motion read localPosition instead.
    Vec3 cameraAt() const { return camera->transform().position(); }
    Vec3 rigAt() const { return rig->transform().position(); }
    void PutTargetAt(Vec3 p) { target->transform().SetPosition(p); }
};

// One frame of 1.25 s: both sideways rates (0.8 and 4 per second) then move the whole way, so
// the camera lands on the clamped desired x.
struct SidewaysCase {
    const char* name;
    float targetX;
    bool inBend;
    float cameraX;
    // The rate the camera has chosen by the end of the frame: 0.8 up to 2.75 from the middle, 4
    // beyond it.
    float rateX;
};

class CameraSideways : public ::testing::TestWithParam<SidewaysCase> {};

TEST_P(CameraSideways, ClampsAndRatesByInsideOrOutside) {
    const SidewaysCase& c = GetParam();
    CameraRig r;
    r.PutTargetAt(Vec3(c.targetX, 0.5f, 10));
    // Set before the frame, as the camera chooses its clamp while stepping. At x 3.2 the flag
    // decides between a clamp of 2.5 and one of 3.5.
    r.trigger->enteredSBend = c.inBend;
    r.Frame(1.25f);
    EXPECT_FLOAT_EQ(r.cameraAt().x, c.cameraX);
    EXPECT_FLOAT_EQ(r.camera->smoothSpeedX, c.rateX);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, CameraSideways,
    ::testing::Values(
        SidewaysCase{"InsideWithinTheClamp", 0.1f, false, 0.1f, 0.8f},  // inside, within the clamp
        SidewaysCase{"OnTheLimit", 2.75f, false, 0.2f, 0.8f},  // exactly on the limit: inside
        SidewaysCase{"OnTheLimitInABend", -2.75f, true, -0.2f, 0.8f},  // also in a bend
        SidewaysCase{"JustOutside", 2.76f, false, 2.5f, 4.0f},         // just outside
        SidewaysCase{"OutsideLeft", -3.2f, false, -2.5f, 4.0f},        //
        SidewaysCase{"InABendWithinItsWiderClamp", 3.2f, true, 3.2f,
                     4.0f},  // a bend lets it go to 3.5
        SidewaysCase{"InABendBeyondItsWiderClamp", -3.8f, true, -3.5f, 4.0f}),  //
    CaseName());

// Ten items still use the base offset. The eleventh brings in the share of the whole pile, not
// just of the item above ten: y goes from 4.5 to 7.8 and z from 4 to -0.4.
TEST(CameraFollow, TheTallPileOffsetStartsAtElevenItemsAllAtOnce) {
    CameraRig r;
    r.PutTargetAt(Vec3(1.5f, 0.5f, 10));
    r.camera->StackHeight(10);
    r.Frame(1.25f);
    EXPECT_FLOAT_EQ(r.cameraAt().y, 0.5f + 4);
    EXPECT_FLOAT_EQ(r.cameraAt().z, 10 - 6);
    EXPECT_FLOAT_EQ(r.cameraAt().x, 0.2f);  // follows the runner, clamped

    r.camera->StackHeight(11);
    // The long frame matters for x: 0.8 x 1.25 is the whole way, so x gets from 0.2 back to 0 at
    // once.
    r.Frame(1.25f);
    EXPECT_FLOAT_EQ(r.cameraAt().y, 0.5f + 4 + 11 * CameraRig::kMovementHeight);
    EXPECT_NEAR(r.cameraAt().z, 10 - 6 - 11 * CameraRig::kMovementDistance, 1e-5f);
    EXPECT_FLOAT_EQ(r.cameraAt().x, 0.0f);  // the base x, whatever the runner's x
    EXPECT_FLOAT_EQ(r.camera->smoothSpeedX, 0.8f);

    r.camera->StackHeight(10);  // back to the base offset
    r.Frame(1.25f);
    EXPECT_FLOAT_EQ(r.cameraAt().y, 0.5f + 4);
}

struct TallPileCase {
    const char* name;
    float targetX;
    bool inBend;
    // Added to the lift of the pile itself, and zero up to the limit of 2.75, bend or not.
    float extraLift;
    float extraPullBack;
};

class CameraTallPile : public ::testing::TestWithParam<TallPileCase> {};

TEST_P(CameraTallPile, RisesAndPullsBackMoreOutsideAndMostInABend) {
    const TallPileCase& c = GetParam();
    CameraRig r;
    r.PutTargetAt(Vec3(c.targetX, 0.5f, 10));
    r.trigger->enteredSBend = c.inBend;
    r.camera->StackHeight(20);
    r.Frame();
    // Reads the offset rather than the position, since the offset is complete after one short
    // frame while the camera may still be on its way. Outside without a bend, y is 4 + 6 + 3 = 13
    // and z is -6 - 8 - 7 = -21.
    EXPECT_FLOAT_EQ(r.camera->offset.y, 4 + 20 * CameraRig::kMovementHeight + c.extraLift);
    EXPECT_FLOAT_EQ(r.camera->offset.z, -6 - 20 * CameraRig::kMovementDistance - c.extraPullBack);
}

INSTANTIATE_TEST_SUITE_P(Limits, CameraTallPile,
                         ::testing::Values(TallPileCase{"InsideInABend", 2.75f, true, 0, 0},
                                           TallPileCase{"Inside", -2.75f, false, 0, 0},
                                           TallPileCase{"Outside", 2.8f, false, 3, 7},
                                           TallPileCase{"OutsideInABend", -2.8f, true, 5, 10}),
                         CaseName());

// Shows that the axes ease independently and that the rig moves before the camera. With that order
// z goes to 10 and then halfway to 4, giving 7; the other order would give 2 and then a carry of
// 10, so 12.
TEST(CameraFollow, EachAxisMovesItsOwnFractionOfTheWay) {
    CameraRig r;
    r.camera->smoothSpeedY = 2;
    r.camera->smoothSpeedZ = 5;
    r.PutTargetAt(Vec3(0.1f, 0.5f, 10));
    r.Frame(0.1f);  // x: 0.8 x 0.1 of the way, y: 0.2, z: 0.5
    EXPECT_NEAR(r.cameraAt().x, 0.1f * 0.08f, 1e-6f);
    EXPECT_NEAR(r.cameraAt().y, 4.5f * 0.2f, 1e-5f);
    // The rig has carried the camera to z 10 already; from there half the way to 10 - 6.
    EXPECT_NEAR(r.cameraAt().z, 10 - 6 * 0.5f, 1e-5f);
}

// The delay is counted from GameStarted, not from the first frame. After 98 frames the rate is
// untouched, and by the hundredth, at 2 s, it has become 0.5.
TEST(CameraFollow, TheVerticalRateDropsTwoSecondsAfterTheRunBegins) {
    CameraRig r;
    r.camera->smoothSpeedY = 3;
    r.Frame();
    r.camera->GameStarted();
    r.Run(1.96f);
    EXPECT_FLOAT_EQ(r.camera->smoothSpeedY, 3);
    r.Run(0.04f);
    EXPECT_FLOAT_EQ(r.camera->smoothSpeedY, 0.5f);
}

// Camera and rig hold separate targets, so both must be told. For the camera the change also
// clears the pile height, slows z and replaces the base offset that later pile heights build on.
TEST(CameraFollow, TheFinishTurnsBothToTheTopItemFromFurtherBack) {
    CameraRig r;
    r.camera->StackHeight(14);
    r.Frame();
    SceneObject& top = r.engine.CreateObject("top item");
    top.transform().SetPosition(Vec3(0, 3, 30));
    r.camera->ChangeCameraTarget(&top);
    r.rig->ChangeCameraTarget(&top);
    EXPECT_EQ(r.camera->target.get(), &top.transform());
    EXPECT_EQ(r.rig->target.get(), &top.transform());
    EXPECT_EQ(r.camera->stackHeight, 0);
    EXPECT_FLOAT_EQ(r.camera->smoothSpeedZ, 0.5f);
    EXPECT_EQ(r.camera->initialOffset, Vec3(0, 5, -40));

    // Has to come after the change of target, which set 0.5; at that rate a frame of 1.25 s would
    // cover just 0.625 of the way.
    r.camera->smoothSpeedZ = 1000;
    r.Frame(1.25f);
    EXPECT_FLOAT_EQ(r.rigAt().z, 30);
    EXPECT_FLOAT_EQ(r.cameraAt().y, 3 + 5);
    EXPECT_FLOAT_EQ(r.cameraAt().z, 30 - 40);
    r.camera->StackHeight(12);  // the runner keeps announcing its pile
    r.Frame(1.25f);
    // The pile is added to the new base: 3 + 5 + 3.6 = 11.6.
    EXPECT_FLOAT_EQ(r.cameraAt().y, 3 + 5 + 12 * CameraRig::kMovementHeight);
}

// Follows the finale in order: the new target and rates at once, look mode after one second, then
// a sideways swing that returns after twelve.
TEST(CameraFollow, TheFinalMouthIsAlwaysTheFourthThenTheCameraLooksAndSwings) {
    CameraRig r;
    for (int i = 1; i <= 5; ++i) {
        SceneObject& mouth = r.engine.CreateObject("mouth" + std::to_string(i));
        // The mouths stand at x -4, 0, 4, 8 and 12, so facing the fourth, at x 8, differs from
        // facing its neighbours.
        mouth.transform().SetPosition(Vec3(-8 + 4 * i, 2, 60));
        r.runner->mouths[i - 1] = &mouth;
    }
    SceneObject& top = r.engine.CreateObject("top item");
    r.camera->ChangeCameraTarget(&top);
    r.rig->ChangeCameraTarget(&top);
    r.camera->speed = 0.5f;
    r.Frame();
    r.camera->ReachedFinalMultiplier();
    EXPECT_EQ(r.camera->target.get(), &r.runner->mouths[3]->transform());
    EXPECT_EQ(r.rig->target.get(), &top.transform());  // the rig stays with the former top
    EXPECT_FLOAT_EQ(r.camera->smoothSpeedY, 0.6f);
    EXPECT_FLOAT_EQ(r.camera->smoothSpeedZ, 0.6f);
    EXPECT_EQ(r.camera->initialOffset, Vec3(0, 5, -50));

    r.Run(0.98f);
    EXPECT_FALSE(r.camera->lookAt);
    r.Run(0.02f);
    ASSERT_TRUE(r.camera->lookAt);
    // Taken in the rig's space as the swing starts, which keeps the rig's own motion out of the
    // comparison. Half a swing takes 6 s and moves x by -20 and z by +10.
    const Vec3 start = r.camera->transform().localPosition();
    r.Run(6);
    EXPECT_NEAR(r.camera->transform().localPosition().x, start.x - 20, 1e-3f);
    EXPECT_NEAR(r.camera->transform().localPosition().y, start.y, 1e-3f);
    EXPECT_NEAR(r.camera->transform().localPosition().z, start.z + 10, 1e-3f);
    r.Run(6);
    EXPECT_NEAR(r.camera->transform().localPosition().x, start.x, 1e-3f);
    // Well past time 1, it faces the mouth.
    const Vec3 toMouth = glm::normalize(r.runner->mouths[3]->transform().position() - r.cameraAt());
    // A dot product above 0.9999 means within about 0.8 degrees of the mouth.
    EXPECT_GT(glm::dot(r.camera->transform().forward(), toMouth), 0.9999f);
}

// An empty mouth list must not cost the camera its target, nor stop look mode from starting after
// the usual delay.
TEST(CameraFollow, WithoutMouthsTheFinaleKeepsTheCameraOnItsTarget) {
    CameraRig r;
    r.Frame();
    r.camera->ReachedFinalMultiplier();
    EXPECT_EQ(r.camera->target.get(), &r.target->transform());
    r.Run(1.5f);
    EXPECT_TRUE(r.camera->lookAt);
}

TEST(CameraFollow, LookModeWithSpeedZeroNeverTurns) {
    CameraRig r;
    // Off to the side, so that any turn towards the target would show in the forward direction.
    r.PutTargetAt(Vec3(5, 0, 20));
    r.Frame();
    const Vec3 before = r.camera->transform().forward();
    r.camera->lookAt = true;
    r.camera->speed = 0;
    r.Run(3);
    EXPECT_GT(glm::dot(r.camera->transform().forward(), before), 1 - 1e-6f);
    EXPECT_EQ(r.camera->time, 0);
}

// Ten frames at speed 10 take time to one or more. From then on there is no easing left, so a
// single frame is enough to face a target that has jumped.
TEST(CameraFollow, OnceTimeReachesOneItFacesTheTargetExactlyEveryFrame) {
    CameraRig r;
    r.Frame();
    r.camera->lookAt = true;
    r.camera->speed = 10;
    r.Run(0.2f);
    EXPECT_GE(r.camera->time, 1.0f);
    for (Vec3 at : {Vec3(5, 0, 20), Vec3(-7, 3, 2), Vec3(0, -2, 40)}) {
        r.PutTargetAt(at);
        r.Frame();
        // Worked out after the frame, from where the camera stands then.
        const Vec3 want = glm::normalize(at - r.cameraAt());
        EXPECT_GT(glm::dot(r.camera->transform().forward(), want), 0.99999f);
    }
}

// A zero x or y offset means that the rig keeps its own coordinate, even with the target at x 3
// and y 7. A nonzero one is added to the current position again each frame, so the rig never
// settles.
TEST(CameraParentFollow, ZeroSideAndHeightOffsetsHoldTheRigOthersDrift) {
    CameraRig held;
    held.rig->smoothSpeed = 2;
    held.rig->offset = Vec3(0, 0, -1);
    held.rig->transform().SetPosition(Vec3(0.5f, 1, 0));
    held.PutTargetAt(Vec3(3, 7, 10));
    held.Run(2);
    EXPECT_FLOAT_EQ(held.rigAt().x, 0.5f);
    EXPECT_FLOAT_EQ(held.rigAt().y, 1);
    // Each frame covers 4% of the way, so after 100 frames about 0.15 of the 9 units remains;
    // hence the wide tolerance.
    EXPECT_NEAR(held.rigAt().z, 9, 0.2f);

    CameraRig drifting;
    drifting.rig->smoothSpeed = 2;
    drifting.rig->offset = Vec3(1, -0.5f, 0);
    drifting.Frame(0.1f);  // a fifth of the offset, every frame
    EXPECT_FLOAT_EQ(drifting.rigAt().x, 0.2f);
    EXPECT_FLOAT_EQ(drifting.rigAt().y, -0.1f);
    drifting.Frame(0.1f);
    // Easing towards a fixed x of 1 would give 0.36 here; 0.4 shows the steady drift.
    EXPECT_FLOAT_EQ(drifting.rigAt().x, 0.4f);
}

// Each part stops just itself. With the camera frozen and the rig still moving, the camera keeps
// its distance of 6 behind; once the rig is frozen too, the target moves to 50 without them.
TEST(CameraRigFailure, LevelFailedFreezesEachPart) {
    CameraRig r;
    r.Frame();
    r.camera->LevelFailed();
    r.PutTargetAt(Vec3(0, 0, 25));
    r.Run(1);
    EXPECT_FLOAT_EQ(r.rigAt().z, 25);         // the rig still follows
    EXPECT_FLOAT_EQ(r.cameraAt().z, 25 - 6);  // the camera only rides on it
    r.rig->LevelFailed();
    r.PutTargetAt(Vec3(0, 0, 50));
    r.Run(1);
    EXPECT_FLOAT_EQ(r.rigAt().z, 25);
    EXPECT_FALSE(r.camera->enabled());
    EXPECT_FALSE(r.rig->enabled());
}

}  // namespace
}  // namespace gobble::testing
