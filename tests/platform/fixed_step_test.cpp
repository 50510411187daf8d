// The game's clock in a window: fixed 1/60 s steps whatever the display's rate, a stall that
// slows the game instead of making it race, and the blend the drawing uses between two steps.
#include "platform/time/fixed_step.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input/stepped_pointer.h"

namespace gobble {
namespace {

// Steps in each of `frames` frames drawn at `hz`.
std::vector<int> StepsAt(double hz, int frames, FixedStep clock = FixedStep()) {
    std::vector<int> steps;
    for (int k = 0; k < frames; ++k) steps.push_back(clock.Advance(100.0 + k / hz));
    return steps;
}

TEST(FixedStep, EveryDisplayRateGetsSixtyStepsASecond) {
    struct Case {
        double hz;
        std::vector<int> firstFrames;
    } cases[] = {
        {60, {1, 1, 1, 1, 1, 1}},  {30, {1, 2, 2, 2, 2, 2}},    {120, {1, 0, 1, 0, 1, 0}},
        {144, {1, 0, 0, 1, 0, 1}}, {59.94, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const int frames = int(c.hz * 10) + 1;  // 10 s of frames, the first at 0
        const std::vector<int> steps = StepsAt(c.hz, frames);
        EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 6), c.firstFrames) << c.hz;
        int total = 0;
        for (int s : steps) total += s;
        EXPECT_NEAR(total, 601, 1) << c.hz << " Hz: 10 s of game, the first frame's step too";
    }
}

TEST(FixedStep, AStallSlowsTheGameInsteadOfRacing) {
    FixedStep clock;
    EXPECT_EQ(clock.Advance(0), 1);
    EXPECT_EQ(clock.Advance(5.0), 6) << "at most six steps, however long the stall";
    EXPECT_NEAR(clock.dropped(), 5.0 - 6 * FixedStep::kStep, 1e-9);
    EXPECT_EQ(clock.Advance(5.0 + FixedStep::kStep), 1) << "then on at the normal pace";
    // A pause: the time under it does not count.
    clock.Restart(60);
    EXPECT_EQ(clock.Advance(60 + FixedStep::kStep), 1);
    // A clock going back counts as no time.
    EXPECT_EQ(clock.Advance(10), 0);
}

TEST(FixedStep, TheBlendIsTheShareOfAStepPastTheLast) {
    FixedStep clock;
    clock.Advance(0);
    EXPECT_FLOAT_EQ(clock.blend(), 0);
    EXPECT_EQ(clock.Advance(FixedStep::kStep * 0.5), 0);
    EXPECT_NEAR(clock.blend(), 0.5, 1e-6);
    EXPECT_EQ(clock.Advance(FixedStep::kStep * 1.25), 1);
    EXPECT_NEAR(clock.blend(), 0.25, 1e-6);
}

TEST(FixedStep, LockstepRunsOneStepPerFrameHoweverLong) {
    FixedStep clock({.lockstep = true});
    for (double t : {0.0, 0.001, 5.0, 5.0}) EXPECT_EQ(clock.Advance(t), 1) << t;
    EXPECT_FLOAT_EQ(clock.blend(), 1);
}

// A source the test moves by hand, one state at a time.
struct HandPointer : PointerInput {
    PointerState Sample() override {
        PointerState s = state;
        state.releasedThisFrame = false;
        return s;
    }
    PointerState state;
};

// Three steps in one frame share the movement since the last step in three equal parts; a
// frame with no step keeps its movement for the next step.
TEST(SteppedPointer, AFramesMovementIsSharedOutOverItsSteps) {
    HandPointer hand;
    SteppedPointer p(&hand);
    hand.state.held = true;
    hand.state.position = Vec2(100, 50);
    p.BeginFrame(1);
    EXPECT_EQ(p.Sample().position, Vec2(100, 50));
    hand.state.position = Vec2(130, 50);
    p.BeginFrame(3);
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) xs.push_back(p.Sample().position.x);
    EXPECT_EQ(xs, (std::vector<float>{110, 120, 130}));
    hand.state.position = Vec2(140, 50);
    p.BeginFrame(0);
    hand.state.position = Vec2(150, 50);
    p.BeginFrame(2);
    EXPECT_EQ(p.Sample().position.x, 140);
    EXPECT_EQ(p.Sample().position.x, 150);
}

// A press begins at a frame's first step, a release ends the press at its last; released and
// pressed again within one frame, the release gets its own step.
TEST(SteppedPointer, PressesAndReleasesKeepTheirOrder) {
    HandPointer hand;
    SteppedPointer p(&hand);
    hand.state.held = true;
    hand.state.position = Vec2(10, 10);
    p.BeginFrame(2);
    PointerState a = p.Sample(), b = p.Sample();
    EXPECT_TRUE(a.held && b.held);
    EXPECT_EQ(a.position, Vec2(10, 10));
    hand.state = {.held = false, .releasedThisFrame = true, .position = Vec2(40, 10)};
    p.BeginFrame(3);
    a = p.Sample();
    b = p.Sample();
    PointerState c = p.Sample();
    EXPECT_TRUE(a.held && b.held && !c.held);
    EXPECT_FALSE(a.releasedThisFrame || b.releasedThisFrame);
    EXPECT_TRUE(c.releasedThisFrame);
    EXPECT_EQ(a.position.x, 20);
    EXPECT_EQ(c.position.x, 40);
    // Pressed, then released and pressed again between two frames.
    hand.state = {.held = true, .releasedThisFrame = false, .position = Vec2(0, 0)};
    p.BeginFrame(1);
    p.Sample();
    hand.state = {.held = true, .releasedThisFrame = true, .position = Vec2(200, 0)};
    p.BeginFrame(2);
    a = p.Sample();
    b = p.Sample();
    EXPECT_TRUE(!a.held && a.releasedThisFrame);
    EXPECT_TRUE(b.held && !b.releasedThisFrame);
    EXPECT_EQ(b.position, Vec2(200, 0));
}

}  // namespace
}  // namespace gobble
