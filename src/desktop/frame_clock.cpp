/*
 * Gives the engine its step length and paces the loop: StartFrame measures from the previous
 * start, and EndFrame sleeps off what remains of the capped period.
 */
#include "desktop/frame_clock.h"

#include <SDL.h>

#include <algorithm>

namespace gobble::desktop {

double ClockSeconds() {
    static const double frequency = double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter()) / frequency;
}

FrameClock::FrameClock(const Settings& settings) : settings_(settings) {
    frameStart_ = ClockSeconds();
}

float FrameClock::StartFrame() {
    const double now = ClockSeconds();
    // The first frame has no earlier one to measure from.
    float dt = settings_.fixedStep || first_ ? 1.0f / 60 : float(now - frameStart_);
    dt = std::clamp(dt, 0.0f, std::max(settings_.maxFrameTime, 0.001f));
    frameStart_ = now;
    first_ = false;
    return dt;
}

void FrameClock::Restart() {
    frameStart_ = ClockSeconds();
}

void FrameClock::EndFrame() const {
    if (settings_.cap <= 0) return;
    // Where the swap does not wait for the display (no vsync), wait here instead.
    const double spent = ClockSeconds() - frameStart_;
    const double period = 1.0 / settings_.cap;
    // The sleep is cut to whole milliseconds: at a cap of 60 with 5 ms spent, 11.67 becomes 11.
    if (spent < period - 0.001) SDL_Delay(Uint32((period - spent) * 1000));
}

}  // namespace gobble::desktop
