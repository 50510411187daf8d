/*
 * Evaluate clamps a time fraction, answers both ends exactly, and then picks a formula by curve.
 * The power, bounce and elastic families share small helpers: an out-curve is its in-curve turned
 * around, 1 - f(1 - t), and an in-out curve joins the two at t = 0.5, each at half height and
 * double speed. The helpers expect t in [0, 1] and do not check it. No state is kept, so a result
 * depends on the arguments alone.
 */
#include "platform/ease.h"

#include <cmath>

namespace gobble {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;             // about a 10 % overshoot for easeIn/OutBack
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot on each half
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.45f;
// The punch curve's first swing peaks at 2^(-10 t) sin(6 pi t) ~ 0.59962 (t ~ 0.0646); dividing
// by it makes that swing reach the full amount.
constexpr float kPunchPeak = 0.5996205f;

float PowIn(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float PowOut(float t, int n) {
    return 1 - PowIn(1 - t, n);
}
// Both halves meet at 0.5. With n = 2, t = 0.25 gives 0.5 * 0.5 / 2 = 0.125 and t = 0.75 gives 1 -
// 0.125 = 0.875.
float PowInOut(float t, int n) {
    if (t < 0.5f) return PowIn(2 * t, n) / 2;
    return 1 - PowIn(2 - 2 * t, n) / 2;
}

float BounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A sine that dies away around 1. The shift by a quarter period makes the sine -1 at t = 0, so the
// curve starts at 0. At t = 1 a remainder of up to 2^-10 is left (about 1.0005 for a period of
// 0.3), so the exact end has to come from Evaluate.
float ElasticOut(float t, float period) {
    return std::exp2(-10 * t) * std::sin((t - period / 4) * (2 * kPi / period)) + 1;
}
float ElasticIn(float t, float period) {
    return 1 - ElasticOut(1 - t, period);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0)) t = 0;  // also catches NaN
    if (t > 1) t = 1;
    if (ease == Ease::punch) {
        // Has to come before the shared ends below, which would return 1 at t = 1.
        if (t == 0 || t == 1) return 0;
        return std::exp2(-10 * t) * std::sin(6 * kPi * t) / kPunchPeak;
    }
    // The formulas alone do not hit the ends: easeInExpo, for one, would give 2^-10 at t = 0.
    if (t == 0) return 0;
    if (t == 1) return 1;
    switch (ease) {
        case Ease::easeInQuad:
            return PowIn(t, 2);
        case Ease::easeOutQuad:
            return PowOut(t, 2);
        case Ease::easeInOutQuad:
            return PowInOut(t, 2);
        case Ease::easeInCubic:
            return PowIn(t, 3);
        case Ease::easeOutCubic:
            return PowOut(t, 3);
        case Ease::easeInOutCubic:
            return PowInOut(t, 3);
        case Ease::easeInQuart:
            return PowIn(t, 4);
        case Ease::easeOutQuart:
            return PowOut(t, 4);
        case Ease::easeInOutQuart:
            return PowInOut(t, 4);
        case Ease::easeInQuint:
            return PowIn(t, 5);
        case Ease::easeOutQuint:
            return PowOut(t, 5);
        case Ease::easeInOutQuint:
            return PowInOut(t, 5);
        case Ease::easeInSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::easeOutSine:
            return std::sin(t * kPi / 2);
        case Ease::easeInOutSine:
            return (1 - std::cos(kPi * t)) / 2;
        case Ease::easeInExpo:
            return std::exp2(10 * t - 10);
        case Ease::easeOutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::easeInOutExpo:
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
        case Ease::easeInCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::easeOutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::easeInOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (1 + std::sqrt(1 - (2 * t - 2) * (2 * t - 2))) / 2;
        case Ease::linear:
            return t;
        // A sine that speeds up with t is damped by a power of u and added to t; the last factor
        // lifts the early part. Both extras vanish at u = 0. u must not be negative, because pow
        // with the exponent 2.2 would then return NaN.
        case Ease::spring: {
            float u = 1 - t;
            return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(u, 2.2f) + t) *
                   (1 + 1.2f * u);
        }
        case Ease::easeInBounce:
            return 1 - BounceOut(1 - t);
        case Ease::easeOutBounce:
            return BounceOut(t);
        case Ease::easeInOutBounce:
            return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
        case Ease::easeInBack:
            // Negative while t is below kBack / (kBack + 1), about 0.63; this is the pull
            // backwards before the rise.
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::easeOutBack: {
            float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
        case Ease::easeInOutBack: {
            float u = 2 * t;
            // t = 0.25 gives u = 0.5 and a result of about -0.0997.
            if (u < 1) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            u -= 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
        case Ease::easeInElastic:
            return ElasticIn(t, kElasticPeriod);
        case Ease::easeOutElastic:
            return ElasticOut(t, kElasticPeriod);
        case Ease::easeInOutElastic:
            return t < 0.5f ? ElasticIn(2 * t, kElasticInOutPeriod) / 2
                            : (1 + ElasticOut(2 * t - 1, kElasticInOutPeriod)) / 2;
        case Ease::punch:
            break;  // handled above
    }
    // A number without an enumerator matches no case and ends here. With no default label in the
    // switch, a compiler can warn about a curve that lacks a case.
    return t;
}

}  // namespace gobble
