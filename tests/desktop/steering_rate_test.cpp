// A drag steers the same on every display: at 30, 60, 120 or 144 frames a second, in a window of
// the reference size or twice it. The game steps a fixed 1/60 s and the pointer reaches it in
// reference pixels, so only the display's sampling of the finger differs, and that is shared out
// over the steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/game_stepper.h"
#include "support/shipped_level.h"

namespace gobble::desktop {
namespace {

using Source = SdlPointerInput::Source;

struct Display {
    int hz;
    int width, height;  // the window, in pixels (one point each)
};

// Where a thumb is, as a share of the window's width, `t` seconds into the run: it comes down
// in the middle at 0.2 s, drags a quarter of the width right over a second, a third back left
// over 1.2 s, holds, and lifts at 3 s.
float ThumbAt(double t) {
    if (t < 1.2) return float(0.5 + 0.25 * std::clamp(t - 0.2, 0.0, 1.0));
    return float(0.75 - 0.33 * std::clamp((t - 1.2) / 1.2, 0.0, 1.0));
}

// The runner's sideways position every tenth of a second of game time over 4 s.
std::vector<float> RunnerPath(const Display& d) {
    GameStepper stepper(/*lockstep=*/false);
    testing::ShippedLevel level(1, &stepper.steering());
    stepper.mouse().SetWindowSize(d.width, d.height, d.width, d.height);
    std::vector<float> path;
    bool down = false, lifted = false;
    const float y = float(d.height) * 0.3f;
    for (long k = 0; stepper.steps() < 240; ++k) {
        const double t = double(k) / d.hz;
        const Vec2 at(ThumbAt(t) * float(d.width), y);
        if (!down && t >= 0.2) {
            stepper.mouse().Press(Source::Finger, 1, at);
            down = true;
        } else if (down && !lifted && t >= 3.0) {
            stepper.mouse().Release(Source::Finger, 1, at);
            lifted = true;
        } else if (down && !lifted) {
            stepper.mouse().Move(Source::Finger, 1, at);
        }
        stepper.Frame(
            t,
            [&] {
                level.engine->Step(float(FixedStep::kStep));
                if (level.engine->frameCount() % 6 == 0)
                    path.push_back(level.runner->playerMain->transform().position().x);
            },
            [] { return true; });
    }
    return path;
}

TEST(SteeringRate, TheSameDragSteersTheSameAtAnyDisplayRateAndWindowSize) {
    const std::vector<float> reference = RunnerPath({60, 540, 960});
    float extent = 0;
    for (float x : reference) extent = std::max(extent, std::abs(x));
    ASSERT_GT(extent, 1.0f) << "the drag moves the runner";
    ASSERT_LT(extent, 5.0f) << "a quarter of the screen keeps the runner on the track";
    for (const Display& d :
         {Display{30, 540, 960}, Display{120, 540, 960}, Display{144, 540, 960},
          Display{60, 1080, 1920}, Display{30, 1080, 1920}, Display{144, 1080, 1920}}) {
        const std::vector<float> path = RunnerPath(d);
        ASSERT_EQ(path.size(), reference.size());
        float worst = 0;
        for (size_t i = 0; i < path.size(); ++i)
            worst = std::max(worst, std::abs(path[i] - reference[i]));
        EXPECT_LE(worst, 0.01f * extent) << d.hz << " Hz at " << d.width << "x" << d.height
                                         << ": off by " << worst << " of " << extent;
    }
}

// On the reference screen at 60 Hz each drawn frame is one step with the pointer as it is:
// exactly the run the game's own rules describe, bit for bit, as a headless run with the same
// pointer gives.
TEST(SteeringRate, OnTheReferenceScreenAt60HzEachStepSeesThePointerAsItIs) {
    const std::vector<float> path = RunnerPath({60, 540, 960});
    // The same drag, one sample per step, straight into the engine.
    testing::ShippedLevel level(1, nullptr);
    ScriptedPointer finger;
    level.engine->SetPointerInput(&finger);
    std::vector<float> direct;
    for (long k = 0; direct.size() < path.size(); ++k) {
        const double t = double(k) / 60;
        const Vec2 at(ThumbAt(t) * 540, 288);
        if (t >= 3.0)
            finger.Release();
        else if (t >= 0.2)
            finger.Press(at);
        if (t >= 3.0 && k > 180) finger.state.releasedThisFrame = false;
        level.engine->Step(float(FixedStep::kStep));
        if (level.engine->frameCount() % 6 == 0)
            direct.push_back(level.runner->playerMain->transform().position().x);
    }
    EXPECT_EQ(path, direct);
}

}  // namespace
}  // namespace gobble::desktop
