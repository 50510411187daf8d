#pragma once
// `play --benchmark N`: times N frames as fast as they come, the first few left out as a
// warm-up, and prints the frames per second with where each frame's time went.
#include <cstdio>

namespace gobble::desktop {

class FrameBenchmark {
  public:
    enum Phase { Step, Draw, Swap, kPhases };

    // `frames` at or below 0: no benchmark, nothing is printed.
    explicit FrameBenchmark(int frames);

    bool on() const { return frames_ > 0; }
    // Frame `frame` (from 1) begins at `seconds` on the clock.
    void FrameStarts(int frame, double seconds);
    // `frame` spent `seconds` in `phase`.
    void Add(int frame, Phase phase, double seconds);
    // Whether the frames asked for have run once `frame` has.
    bool done(int frame) const { return on() && frame >= frames_; }
    // The line on `out` after `frame` frames, the last ending at `seconds`: nothing without a
    // benchmark or before a frame past the warm-up.
    void Report(std::FILE* out, int frame, double seconds, int width, int height,
                int drawCalls) const;

  private:
    bool measured(int frame) const { return frame > warmup_; }

    int frames_;
    int warmup_;
    double start_ = 0;
    double seconds_[kPhases] = {};
};

}  // namespace gobble::desktop
