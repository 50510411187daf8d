#pragma once
// The game's clock in a window or a browser: the game steps a fixed 1/60 s whatever the
// display's rate, as many steps as the time since the last drawn frame holds. A display at
// 120 Hz draws twice per step (between the two, the drawing blends the last two steps' poses,
// `blend()`); one at 30 Hz runs two steps per drawn frame. A stall (a debugger, a tab switch, a
// window dragged) does not make the game race to catch up: at most `maxSteps` run per drawn
// frame and the time past them is dropped, so the game slows down instead.
#include <cstdint>

namespace gobble {

class FixedStep {
  public:
    // The game step, seconds.
    static constexpr double kStep = 1.0 / 60;

    struct Settings {
        // Steps at most per drawn frame (6: a display down to 10 Hz keeps the game's pace).
        int maxSteps = 6;
        // One step per drawn frame, however long it took: the unattended runs (the built-in
        // player, benchmarks, screenshot runs), which must repeat exactly.
        bool lockstep = false;
    };
    FixedStep() = default;
    explicit FixedStep(const Settings& settings) : settings_(settings) {}

    // The steps due for a frame drawn at `now` (seconds on any steady clock). The first frame
    // runs one step, so there is a game state to draw from the start.
    int Advance(double now);
    // Time stood still until `now` (a pause): the coming frame does not count it.
    void Restart(double now);
    // How far the time is past the last step, as a share of a step in [0, 1): what the drawing
    // blends the last two steps' poses by. Always 1 in lockstep (the last step as it is).
    float blend() const;
    // Steps run so far.
    uint64_t steps() const { return steps_; }
    // Seconds dropped because a frame was later than `maxSteps` steps (the game slowed down).
    double dropped() const { return dropped_; }

  private:
    Settings settings_;
    bool started_ = false;
    double last_ = 0;     // the time of the last frame
    double pending_ = 0;  // seconds not yet stepped, below one step after each Advance
    uint64_t steps_ = 0;
    double dropped_ = 0;
};

}  // namespace gobble
