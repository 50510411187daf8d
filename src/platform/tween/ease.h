/*
 * Defines the curve and repeat-mode numbers that tween options carry.
 */
#pragma once
// The easing curves, numbered as level data stores them.

namespace gobble {

enum class Ease : int {
    // Values count up from 0 in written order, so inserting a name renumbers all that follow.
    easeInQuad = 0, easeOutQuad, easeInOutQuad,
    easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart,
    easeInQuint, easeOutQuint, easeInOutQuint,
    easeInSine, easeOutSine, easeInOutSine,
    easeInExpo, easeOutExpo, easeInOutExpo,
    easeInCirc, easeOutCirc, easeInOutCirc,
    linear, spring,
    easeInBounce, easeOutBounce, easeInOutBounce,
    easeInBack, easeOutBack, easeInOutBack,
    easeInElastic, easeOutElastic, easeInOutElastic,
    punch,
};
// One past punch, which is 32; a longer list needs a new count.
inline constexpr int kEaseCount = 33;

enum class LoopType : int { none = 0, loop = 1, pingPong = 2 };

}  // namespace gobble
