// The pile's sway with the tuning the levels ship: it trails and curves while the runner
// steers, wobbles back when the steering stops, stays on through a gentle weave and is thrown
// apart by a hard zig-zag.
#include <gtest/gtest.h>

#include <cmath>

#include "support/shipped_level.h"

namespace gobble::testing {
namespace {

constexpr int kLevel = 1;  // a level without hazards: whatever is lost is lost by swaying

// Drag `pixels` per frame one way for `half` frames, then the other way, and so on.
std::function<float(int)> ZigZag(float pixels, int half) {
    return [=](int frame) { return ((frame / half) % 2 == 0 ? pixels : -pixels); };
}

struct SwayRun {
    int lost = 0;
    bool failed = false;  // the runner left the track
};

SwayRun Sway(std::function<float(int)> drag, int pile, int frames) {
    DragPointer pointer(std::move(drag));
    ShippedLevel level(kLevel, &pointer);
    level.StackFood(pile);
    level.Play(frames);
    SwayRun run;
    run.lost = pile + level.collected - level.runner->stackHeight;
    run.failed = level.runner->gameOver && !level.trigger->finishLineReached;
    return run;
}

// 24 items and quick swipes of 210 pixels to either side, four a second.
TEST(PileSway, HardZigZagThrowsItemsOffATallPile) {
    SwayRun run = Sway(ZigZag(15, 14), 24, 240);
    EXPECT_FALSE(run.failed);
    EXPECT_GE(run.lost, 3);
}

// The same pile and slow drags of 120 pixels to either side, two thirds of a second each.
TEST(PileSway, GentleWeaveKeepsATallPile) {
    SwayRun run = Sway(ZigZag(3, 40), 24, 480);
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.lost, 0);
}

// Ten items, a steady drag to the right, then the finger held still: the pile leans back
// against the motion, higher items further (a curve), then swings back past its place and
// settles upright.
TEST(PileSway, TrailsWhileSteeringAndWobblesBackWhenItStops) {
    // A second of small back-and-forth drags, so that the steering answers at once, then a
    // steady drag to the right, then the finger held still.
    constexpr int kWarm = 60, kSteerUntil = 105;
    DragPointer pointer([](int frame) {
        if (frame < kWarm) return (frame / 15) % 2 ? -2.0f : 2.0f;
        return frame < kSteerUntil ? 4.0f : 0.0f;
    });
    ShippedLevel level(kLevel, &pointer);
    level.StackFood(10);
    Transform& stack = level.runner->stack->transform();
    auto offset = [&](int i) { return stack.GetChild(i).localPosition().x; };

    level.Play(kSteerUntil);
    ASSERT_FALSE(level.runner->gameOver);
    EXPECT_LT(offset(9), -0.3f);              // the top trails to the left
    EXPECT_LT(offset(9), offset(5) - 0.15f);  // and further than the middle
    EXPECT_LT(offset(5), offset(1));

    float past = 0;
    for (int f = 0; f < 120; ++f) {
        level.Play(1);
        past = std::max(past, offset(9));
    }
    EXPECT_GT(past, 0.05f);  // the swing back goes past the place
    level.Play(120);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(offset(i), 0, 0.02f) << "item " << i;
    EXPECT_EQ(level.runner->stackHeight, 10 + level.collected);
}

// Food collected while weaving (each pickup lands in the physics step of a frame in which the
// pile sways) ends up upright once the runner goes straight again: nothing keeps the tilt of
// its pickup frame as its resting pose.
TEST(PileSway, PickedUpItemsRestUpright) {
    DragPointer pointer(
        [](int frame) { return frame < 600 ? 8.0f * std::cos(float(frame) * 0.1f) : 0.0f; });
    ShippedLevel level(kLevel, &pointer);
    level.Play(800);
    ASSERT_GE(level.collected, 8);
    Transform& stack = level.runner->stack->transform();
    for (int i = 0; i < stack.childCount(); ++i) {
        const Quat q = stack.GetChild(i).localRotation();
        const float degrees = 2.0f * std::acos(std::min(1.0f, std::abs(q.w))) * 57.29578f;
        EXPECT_LT(degrees, 0.1f) << "item " << i;
    }
}

}  // namespace
}  // namespace gobble::testing
