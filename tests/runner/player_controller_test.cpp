/*
 * Drives a runner frame by frame with a scripted finger and checks its steering, forward speed,
 * run start, pile height, sway amplitude and sauce verdicts. The finger's touches reach the
 * controller through event channels, and what it announces comes back through listeners that count
 * or record it. Press, DragTo and Release each advance one frame, just as Hold advances the number
 * it is given, so expected values can be worked out by counting frames. Sideways drags set a goal
 * that deltaX approaches in small steps, while the forward speed eases separately toward its own
 * goal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/runner_rig.h"
#include "runner/sequence_per_drag.h"
#include "support/alloc_counter.h"

namespace gobble {
namespace {

using testing::RunnerRig;

// Each test gets a fresh rig, so no speed, pile or smoothing carries over. The rig must be
// declared before the reference, because members are initialised in that order and the reference
// binds to the rig's runner.
class RunnerTest : public ::testing::Test {
  protected:
    RunnerRig rig;
    PlayerController& runner = *rig.runner;
};

// The upward drag moves 15 pixels a frame but has no sideways part, so the steering goal stays 0
// and the run is not started. Pile height must not be announced either, since that begins with the
// run.
TEST_F(RunnerTest, StillPressAndVerticalDragNeverStartTheRun) {
    rig.Press(200, 200);
    rig.Hold(10);
    for (int i = 1; i <= 10; ++i) rig.DragTo(200, 200 + 15.0f * i);
    rig.Release();
    rig.Hold(5);

    EXPECT_FALSE(runner.canMove);
    EXPECT_EQ(rig.log->gameStarted, 0);
    EXPECT_EQ(rig.log->stackHeightRaises, 0);
    EXPECT_EQ(rig.position(), Vec3(0, 0, 0));
    EXPECT_EQ(runner.deltaX, 0.0f);
    // Nothing to smooth while both are still 0: every sequence ended at its first check.
    EXPECT_EQ(runner.smoothingSequenceCount(), 0);
}

// The press alone does this, before any sideways drag has set canMove. The goal is the rig's
// forward speed of 2, and lifting the finger puts it back to 0.
TEST_F(RunnerTest, PressWhileWaitingMakesTheBodySimulatedAndSetsTheSpeedGoal) {
    ASSERT_TRUE(rig.rigidBody->isKinematic);
    EXPECT_EQ(runner.rBody.get(), rig.rigidBody);
    rig.Press(10, 10);
    EXPECT_FALSE(rig.rigidBody->isKinematic);
    EXPECT_FLOAT_EQ(runner.desiredPlayerSpeed, 2.0f);
    rig.Release();
    EXPECT_FLOAT_EQ(runner.desiredPlayerSpeed, 0.0f);
}

TEST_F(RunnerTest, FirstSidewaysDragStartsTheRunOnceAndMovesInThatFrame) {
    rig.Press(100, 100);
    rig.Hold(3);
    rig.DragTo(110, 100);

    EXPECT_TRUE(runner.canMove);
    EXPECT_EQ(rig.log->gameStarted, 1);
    EXPECT_EQ(rig.log->stackHeightRaises, 1);
    const Vec3 p = rig.position();
    // The 10-pixel drag sets a goal of 15, and one step covers 1 % of it, giving 0.15. That is a
    // sideways speed per second, so it is multiplied by the frame time.
    EXPECT_FLOAT_EQ(p.x, 0.15f * RunnerRig::kDt);  // deltaX after its first smoothing step
    EXPECT_GT(p.z, 0.0f);

    // Neither more dragging nor a second press and drag may raise GameStarted again.
    for (int i = 1; i <= 20; ++i) rig.DragTo(110 + 10.0f * i, 100);
    rig.Release();
    rig.Press(100, 100);
    rig.DragTo(130, 100);
    EXPECT_EQ(rig.log->gameStarted, 1);
}

// With playerForwardSpeed 2, each frame moves the speed 5 % of the way to 2 while a finger is
// down and 5 % of the way to 0 after it is lifted.
TEST_F(RunnerTest, ForwardSpeedEasesUpWhilePressedAndDownAfterRelease) {
    rig.StartRun();
    // Only the frame that starts the run has eased the speed so far: 5 % of 2 is 0.1. The next
    // adds 5 % of the remaining 1.9, giving 0.195.
    EXPECT_FLOAT_EQ(runner.playerSpeed, 0.1f);
    float lastZ = rig.position().z;
    rig.Hold(1);
    EXPECT_FLOAT_EQ(runner.playerSpeed, 0.195f);
    EXPECT_NEAR(rig.position().z - lastZ, 0.0325f, 1e-6f);  // 0.195 x 10 units in 1/60 s
    rig.Hold(1);
    EXPECT_FLOAT_EQ(runner.playerSpeed, 0.28525f);
    rig.Release();  // the release frame already eases toward 0
    EXPECT_FLOAT_EQ(runner.playerSpeed, 0.2709875f);
    rig.Hold(1);
    EXPECT_FLOAT_EQ(runner.playerSpeed, 0.25743813f);
    rig.Press(100, 100);  // the next press speeds it up again from where it was
    EXPECT_FLOAT_EQ(runner.playerSpeed, 0.34456622f);
}

TEST_F(RunnerTest, ForwardSpeedNeverPassesTheCruisingSpeedAndFadesOutAfterRelease) {
    rig.StartRun();
    float lastZ = rig.position().z;
    for (int i = 0; i < 600; ++i) {
        const float before = runner.playerSpeed;
        rig.Hold(1);
        EXPECT_LE(runner.playerSpeed, 2.0f);
        EXPECT_GE(runner.playerSpeed, before);
        // Forward motion per second is the speed times 10.
        EXPECT_NEAR(rig.position().z - lastZ, runner.playerSpeed * 10 * RunnerRig::kDt, 1e-4f);
        lastZ = rig.position().z;
    }
    EXPECT_NEAR(runner.playerSpeed, 2.0f, 1e-3f);

    rig.Release();
    // The release frame already makes one step, so 119 more complete the 120 steps in the expected
    // value.
    rig.Hold(119);
    // 2 x 0.95^120 two seconds after the release: barely moving.
    EXPECT_NEAR(runner.playerSpeed, 0.0042f, 1e-4f);
}

// Easing from 0 toward 0 leaves the speed at exactly 0, so z can be compared without a tolerance.
// Sideways motion does not depend on the forward speed.
TEST(RunnerStandalone, ZeroForwardSpeedNeverMovesForward) {
    RunnerRig rig(0.0f);
    rig.StartRun();
    for (int i = 1; i <= 100; ++i) rig.DragTo(110 + 3.0f * i, 100);
    EXPECT_EQ(rig.position().z, 0.0f);
    EXPECT_GT(rig.position().x, 0.0f);
}

// Calls the handler directly, so exactly one smoothing sequence runs. Each step closes 1 % of the
// gap to 15: 0.15, then 0.15 + 0.1485 = 0.2985, then 0.2985 + 0.147015 = 0.445515.
TEST_F(RunnerTest, SmoothingFromRestStepsAtOnceThenOncePerFrame) {
    runner.ScreenTouchDelta(Vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(runner.desiredDeltaX, 15.0f);
    EXPECT_FLOAT_EQ(runner.deltaX, 0.15f);
    rig.Frame();
    EXPECT_FLOAT_EQ(runner.deltaX, 0.2985f);
    rig.Frame();
    EXPECT_FLOAT_EQ(runner.deltaX, 0.445515f);
}

TEST_F(RunnerTest, GameOverStopsOwnMotionAtOnceButHeightIsStillAnnounced) {
    rig.StartRun();
    for (int i = 1; i <= 30; ++i) rig.DragTo(110 + 10.0f * i, 100);
    const Vec3 lastDisplacement = runner.GetPlayerVelocity();
    ASSERT_GT(lastDisplacement.x, 0.0f);
    ASSERT_GT(lastDisplacement.z, 0.0f);
    // The reported velocity is the displacement of the last moving frame, not a speed per second.
    EXPECT_EQ(lastDisplacement, runner.finalPosition - runner.currentPosition);

    runner.gameOver = true;
    const Vec3 at = rig.position();
    const int raises = rig.log->stackHeightRaises;
    for (int i = 1; i <= 10; ++i) rig.DragTo(410 + 10.0f * i, 100);
    EXPECT_EQ(rig.position(), at);
    // After game over the displacement keeps its last value instead of dropping to zero, so
    // readers of GetPlayerVelocity still see the motion the runner had.
    EXPECT_EQ(runner.GetPlayerVelocity(), lastDisplacement);
    EXPECT_EQ(rig.log->stackHeightRaises, raises + 10);
}

TEST_F(RunnerTest, StackHeightIsTheChildCountEveryFrameOnceRunning) {
    rig.AddPileItems(2);
    rig.Press(100, 100);
    rig.Hold(5);
    EXPECT_EQ(rig.log->stackHeightRaises, 0);

    rig.DragTo(120, 100);
    EXPECT_EQ(rig.log->stackHeightRaises, 1);
    EXPECT_EQ(rig.log->lastStackHeight, 2);
    // Items are added straight to the container between frames. The runner must count the children
    // anew each frame to announce 5 here.
    rig.AddPileItems(3);
    rig.Hold(4);
    EXPECT_EQ(rig.log->stackHeightRaises, 5);
    EXPECT_EQ(rig.log->lastStackHeight, 5);
    EXPECT_EQ(runner.stackHeight, 5);
    rig.Release();
    rig.Hold(2);
    // One announcement for the release frame and two for the held ones take the count from 5 to 8:
    // lifting the finger does not stop them.
    EXPECT_EQ(rig.log->stackHeightRaises, 8);
}

struct AmplitudeCase {
    int items;
    float sensitivity;
};

// The amplitude is the limit times the frame's sideways displacement times the height raised to
// the sensitivity. With 4 items and sensitivity 1 the factor is 4; with 6 items and sensitivity 0
// it is 1, so height has no effect.
TEST(RunnerStandalone, SwayAmplitudeGrowsWithSidewaysDistanceAndPileHeight) {
    const AmplitudeCase cases[] = {{0, 0.7f}, {1, 0.7f}, {3, 0.5f}, {4, 1.0f}, {6, 0.0f}};
    for (const AmplitudeCase& c : cases) {
        SCOPED_TRACE("items " + std::to_string(c.items));
        RunnerRig rig;
        rig.runner->stackSwayLimit = 0.8f;
        rig.runner->heightAmplitudeSensitivity = c.sensitivity;
        rig.AddPileItems(c.items);
        rig.StartRun();
        for (int i = 1; i <= 5; ++i) rig.DragTo(110 + 12.0f * i, 100);
        const float sideways = rig.runner->finalPosition.x - rig.runner->currentPosition.x;
        ASSERT_GT(sideways, 0.0f);
        // An empty pile needs its own case: 0 raised to 0.7 is 0, which would wipe out the
        // amplitude instead of leaving the height out of it.
        const float expected = c.items == 0
                                   ? 0.8f * sideways
                                   : 0.8f * sideways * std::pow(float(c.items), c.sensitivity);
        EXPECT_FLOAT_EQ(rig.runner->amplitude, expected);
    }
}

struct SauceCase {
    const char* announced;  // nullptr: never announced
    const char* collected;
    const char* verdict;
};

struct VerdictLog : Component {
    std::vector<std::string> heard;
    void Hear(const std::string& s) { heard.push_back(s); }
    static void Describe(TypeInfo<VerdictLog>& t) { t.Operation<&VerdictLog::Hear>("Hear"); }
};

TEST_F(RunnerTest, CollectedSauceIsJudgedAgainstTheRequest) {
    Registry::Global().Register<VerdictLog>("TestVerdictLog");
    StringEvent& verdicts = rig.engine.assets().Create<StringEvent>("CorrectSauceCollected");
    runner.CorrectSauceCollected = &verdicts;
    SceneObject& o = rig.engine.CreateObject("verdicts");
    auto& log = o.AddComponent<VerdictLog>();
    // Inactive while the listener is bound, because listeners subscribe when they come alive and
    // need their channel set by then.
    o.SetActive(false);
    rig.Bind<StringListener>(o, verdicts, log, "Hear");
    o.SetActive(true);

    const SauceCase cases[] = {{"Sauce1", "Sauce1", "yes"},
                               {"Sauce2", "Sauce3", "no"},
                               {"Sauce3", "sauce3", "no"},
                               {nullptr, "Sauce1", "no"},
                               {nullptr, "", "no"}};
    for (const SauceCase& c : cases) {
        // Forgets the previous row's request, so the rows with a null name really test a runner
        // that has been asked for nothing. The match is exact: "Sauce3" against "sauce3" is a
        // "no".
        runner.activeSauceImage.clear();
        if (c.announced) runner.NameOfActiveSauce(c.announced);
        log.heard.clear();
        runner.SauceItemCollected(c.collected);
        EXPECT_EQ(runner.sauceCollected, c.collected);
        EXPECT_EQ(log.heard, (std::vector<std::string>{c.verdict}))
            << (c.announced ? c.announced : "(none)") << " / " << c.collected;
    }
}

using testing::SequencePerDrag;

// Each sideways drag frame adds a smoothing sequence that steps deltaX every frame, so steering
// answers faster the longer the drag lasts. The runner keeps a count of them; the reference runs
// them one by one. Both hear the same touches and must agree after every frame.
TEST_F(RunnerTest, CountedSmoothingMovesLikeOneSequencePerDragFrame) {
    Registry::Global().Register<SequencePerDrag>("TestSequencePerDrag");
    // On the runner's own object, so that deactivating it stops both kinds alike.
    SceneObject& runnerObject = runner.object();
    runnerObject.SetActive(false);
    auto& reference = runnerObject.AddComponent<SequencePerDrag>();
    rig.Bind<Vector3Listener>(runnerObject, rig.delta, reference, "ScreenTouchDelta");
    rig.Bind<Vector3Listener>(runnerObject, rig.stopped, reference, "StoppedTouching");
    runnerObject.SetActive(true);

    // Still frames, a zigzag drag, a release, a steady drag, a deactivation, and more.
    float x = 300;
    int frame = 0;
    auto check = [&] {
        ++frame;
        // Compared for exact equality, so the counted version has to apply the same steps in the
        // same order; a rounding difference would also fail. The frame number shows where the two
        // part.
        ASSERT_EQ(runner.deltaX, reference.deltaX) << "frame " << frame;
        ASSERT_EQ(runner.desiredDeltaX, reference.desiredDeltaX) << "frame " << frame;
    };
    rig.Press(x, 100);
    check();
    for (int i = 0; i < 5; ++i) {
        rig.Hold(1);
        check();
    }
    for (int i = 0; i < 240; ++i) {
        x += (i / 20) % 2 ? -7.0f : 9.0f;
        rig.DragTo(x, 100);
        check();
    }
    rig.Release();
    check();
    for (int i = 0; i < 60; ++i) {
        rig.Frame();
        check();
    }
    rig.Press(x, 100);
    check();
    for (int i = 0; i < 400; ++i) {
        x += 4.0f;
        rig.DragTo(x, 100);
        check();
    }
    EXPECT_GT(runner.smoothingSequenceCount(), 600);
    // The reference holds one scheduler entry per sequence, while the runner needs a single entry
    // for its whole count, hence the 1 added.
    EXPECT_EQ(size_t(runner.smoothingSequenceCount()) + 1, rig.engine.scheduler().count());

    // Deactivation stops every smoothing sequence of the object.
    runnerObject.SetActive(false);
    EXPECT_EQ(runner.smoothingSequenceCount(), 0);
    for (int i = 0; i < 10; ++i) {
        x -= 5.0f;
        rig.DragTo(x, 100);
        check();
    }
    runnerObject.SetActive(true);
    for (int i = 0; i < 100; ++i) {
        x -= 5.0f;
        rig.DragTo(x, 100);
        check();
    }
    // Exactly one sequence for each of the 100 drags since reactivation: none survived the pause
    // and none were queued up by the drags made while inactive.
    EXPECT_EQ(runner.smoothingSequenceCount(), 100);
}

TEST_F(RunnerTest, SmoothingEndsWithTheRunner) {
    rig.StartRun();
    rig.Hold(10);
    ASSERT_GT(rig.engine.scheduler().count(), 0u);
    rig.engine.Destroy(runner.object());
    // The finger is still down here, so this frame and the held ones below keep sending touches
    // after the runner is gone.
    rig.Frame();
    EXPECT_EQ(rig.engine.scheduler().count(), 0u);
    rig.Hold(3);  // the touch channels no longer reach it
}

TEST(RunnerStandalone, SteadyRunningFrameAllocatesNothing) {
    RunnerRig rig(2.0f, 8);
    ASSERT_EQ(rig.delta.listenerCount(), 8u);
    ASSERT_EQ(rig.stackHeight.listenerCount(), 8u);
    ASSERT_EQ(rig.gameStarted.listenerCount(), 8u);
    rig.AddPileItems(3);
    rig.StartRun();
    float x = 110;
    // Warms up the run before counting, so that storage which grows early on does not show up in
    // the measured frames.
    for (int i = 0; i < 120; ++i) rig.DragTo(x += 6.0f, 100);

    gobble::testing::AllocationScope scope;
    for (int i = 0; i < 30; ++i) {
        // The finger keeps moving sideways, alternating +6 and -4 pixels, so the measured frames
        // include steering and new smoothing sequences as well as announcements to eight listeners
        // per channel.
        rig.pointer.MoveTo(Vec2(x += (i % 2 ? -4.0f : 6.0f), 100));
        rig.engine.Step(RunnerRig::kDt);
    }
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(rig.log->lastStackHeight, 3);
}

}  // namespace
}  // namespace gobble
