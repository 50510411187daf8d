#pragma once
// The easing curves, numbered as level data stores them.

namespace gobble {

enum class Ease : int {
    easeInQuad = 0,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    linear,
    spring,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
    punch,
};
inline constexpr int kEaseCount = 33;

enum class LoopType : int { none = 0, loop = 1, pingPong = 2 };

// The eased fraction of curve `ease` at time fraction t. t is clamped to [0, 1]; every curve
// gives exactly 0 at t = 0 and exactly 1 at t = 1, except punch, which starts and ends at 0.
// Back, elastic, spring and punch leave [0, 1] in between (docs/tweens.md lists the formulas).
// An ease number outside the table behaves as linear.
float Evaluate(Ease ease, float t);

}  // namespace gobble
