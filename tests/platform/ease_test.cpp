/*
 * Checks the easing curves against known values and shapes: start, middle and end, input outside 0
 * to 1, overshoot, and steady rise. The table of halfway values has one row per curve in the order
 * of the enum, so a plain index picks both the row and the curve. Separate lists then group curves
 * by shape, because some may leave the range and others must stay inside it.
 */
#include "platform/ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gobble {
namespace {

struct CurvePoint {
    Ease ease;
    float atHalf;
};

// Values at t = 0.5 worked out by hand from the classic equations.
const CurvePoint kHalfway[] = {
    {Ease::easeInQuad, 0.25f},
    {Ease::easeOutQuad, 0.75f},
    {Ease::easeInOutQuad, 0.5f},
    {Ease::easeInCubic, 0.125f},
    {Ease::easeOutCubic, 0.875f},
    {Ease::easeInOutCubic, 0.5f},
    {Ease::easeInQuart, 0.0625f},
    {Ease::easeOutQuart, 0.9375f},
    {Ease::easeInOutQuart, 0.5f},
    {Ease::easeInQuint, 0.03125f},
    {Ease::easeOutQuint, 0.96875f},
    {Ease::easeInOutQuint, 0.5f},
    {Ease::easeInSine, 0.2928932f},
    {Ease::easeOutSine, 0.7071068f},
    {Ease::easeInOutSine, 0.5f},
    {Ease::easeInExpo, 0.03125f},
    {Ease::easeOutExpo, 0.96875f},
    {Ease::easeInOutExpo, 0.5f},
    {Ease::easeInCirc, 0.1339746f},
    {Ease::easeOutCirc, 0.8660254f},
    {Ease::easeInOutCirc, 0.5f},
    {Ease::linear, 0.5f},
    {Ease::spring, 1.0510158f},
    {Ease::easeInBounce, 0.234375f},
    {Ease::easeOutBounce, 0.765625f},
    {Ease::easeInOutBounce, 0.5f},
    {Ease::easeInBack, -0.0876975f},
    {Ease::easeOutBack, 1.0876975f},
    {Ease::easeInOutBack, 0.5f},
    {Ease::easeInElastic, -0.015625f},
    {Ease::easeOutElastic, 1.015625f},
    {Ease::easeInOutElastic, 0.5f},
    {Ease::punch, 0.0f},  // 2^-5 sin(3 pi): between two swings
};
// A curve added without a row stops the build. This checks the count alone; the order is checked
// when the test runs.
static_assert(std::size(kHalfway) == kEaseCount);

TEST(EaseTest, EveryCurveAtStartMiddleAndEnd) {
    for (int i = 0; i < kEaseCount; ++i) {
        const CurvePoint& c = kHalfway[i];
        // Stops the test at once, since one misplaced row would make the rows after it misleading
        // too.
        ASSERT_EQ(int(c.ease), i) << "table out of order";
        // Punch swings around its start and comes back to it, so it ends at 0 where the other
        // curves end at 1.
        float end = c.ease == Ease::punch ? 0.0f : 1.0f;
        // The ends must be exact, which the bare formulas do not all give: 2^(10(t - 1)) is
        // 0.03125 at 0.5, as in the table, but about 0.001 at 0. The middle gets a small tolerance
        // for rounding.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f) << "ease " << i;
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 2e-6f) << "ease " << i;
        EXPECT_EQ(Evaluate(c.ease, 1.0f), end) << "ease " << i;
    }
}

TEST(EaseTest, TimeOutsideTheRangeIsClamped) {
    for (int i = 0; i < kEaseCount; ++i) {
        Ease e = Ease(i);
        EXPECT_EQ(Evaluate(e, -3.0f), Evaluate(e, 0.0f)) << "ease " << i;
        EXPECT_EQ(Evaluate(e, 7.0f), Evaluate(e, 1.0f)) << "ease " << i;
        // NaN fails every ordered comparison, so a clamp built from comparisons can let it
        // through. The expected result is the start value.
        EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f) << "ease " << i;
    }
}

TEST(EaseTest, OvershootingCurvesLeaveTheRange) {
    struct Case {
        Ease ease;
        float t;
        float min, max;  // the value lies strictly between
    };
    // The in curves mirror the out curves, in(t) = 1 - out(1 - t): a peak of 1.1 at 0.7 becomes a
    // dip to -0.1 at 0.3, and 1.37 at 0.15 becomes -0.37 at 0.85.
    const Case cases[] = {
        {Ease::easeOutBack, 0.7f, 1.05f, 1.11f},   // peaks at 1.1
        {Ease::easeInBack, 0.3f, -0.11f, -0.05f},  // dips to -0.1
        {Ease::easeInOutBack, 0.9f, 1.0f, 1.11f},
        {Ease::easeOutElastic, 0.15f, 1.3f, 1.38f},  // first swing 1.37
        {Ease::easeInElastic, 0.85f, -0.38f, -0.3f},
        {Ease::spring, 0.58f, 1.08f, 1.09f},
        {Ease::punch, 0.0646f, 0.999f, 1.001f},  // the first swing reaches the full amount
        {Ease::punch, 0.23f, -0.33f, -0.1f},     // then back past the start
    };
    for (const Case& c : cases) {
        float v = Evaluate(c.ease, c.t);
        // The bounds are strict, so easeInOutBack with a minimum of 1.0 has to be truly past the
        // end value.
        EXPECT_GT(v, c.min) << "ease " << int(c.ease) << " at " << c.t;
        EXPECT_LT(v, c.max) << "ease " << int(c.ease) << " at " << c.t;
    }
}

TEST(EaseTest, PlainCurvesRiseSteadilyWithinTheRange) {
    const Ease plain[] = {Ease::easeInQuad,    Ease::easeOutCubic,  Ease::easeInOutQuart,
                          Ease::easeInQuint,   Ease::easeInOutSine, Ease::easeOutExpo,
                          Ease::easeInOutExpo, Ease::easeInCirc,    Ease::easeInOutCirc,
                          Ease::linear};
    for (Ease e : plain) {
        // Stands for the value at t = 0, which is why the loop starts at 1.
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            float v = Evaluate(e, i / 100.0f);
            // Rounding may make a flat stretch dip by a hair, so the rise gets a slack of 1e-6.
            // The upper bound has none: a value above 1 fails.
            EXPECT_GE(v, last - 1e-6f) << "ease " << int(e) << " at " << i;
            EXPECT_LE(v, 1.0f) << "ease " << int(e) << " at " << i;
            last = v;
        }
    }
    // The bounces fall back between bounces but never leave the range.
    for (Ease e : {Ease::easeInBounce, Ease::easeOutBounce, Ease::easeInOutBounce}) {
        // Starts at 0 and keeps no last value, because these curves may fall from one sample to
        // the next.
        for (int i = 0; i <= 100; ++i) {
            float v = Evaluate(e, i / 100.0f);
            EXPECT_GE(v, 0.0f) << "ease " << int(e) << " at " << i;
            EXPECT_LE(v, 1.0f) << "ease " << int(e) << " at " << i;
        }
    }
}

}  // namespace
}  // namespace gobble
