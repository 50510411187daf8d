/*
 * Sums the time of each phase over the frames after the warm-up and prints the averages.
 * FrameStarts must be called for the first measured frame, or the elapsed time counts from zero.
 */
#include "desktop/frame_benchmark.h"

#include <algorithm>

namespace gobble::desktop {

// The warm-up is a tenth of the run, at most 10 frames: 300 leave out 10, 50 leave out 5.
FrameBenchmark::FrameBenchmark(int frames)
    : frames_(std::max(frames, 0)), warmup_(std::min(10, frames_ / 10)) {}

void FrameBenchmark::FrameStarts(int frame, double seconds) {
    if (frame == warmup_ + 1) start_ = seconds;
}

void FrameBenchmark::Add(int frame, Phase phase, double seconds) {
    if (measured(frame)) seconds_[phase] += seconds;
}

void FrameBenchmark::Report(std::FILE* out, int frame, double seconds, int width, int height,
                            int drawCalls) const {
    if (!on() || !measured(frame)) return;
    const double spent = seconds - start_;
    const int n = frame - warmup_;
    std::fprintf(out,
                 "benchmark: %d frames at %dx%d in %.2f s: %.1f frames per second "
                 "(per frame: engine step %.2f ms, draw %.2f ms, swap %.2f ms; %d draw calls)\n",
                 n, width, height, spent, n / spent, 1000 * seconds_[Step] / n,
                 1000 * seconds_[Draw] / n, 1000 * seconds_[Swap] / n, drawCalls);
}

}  // namespace gobble::desktop
