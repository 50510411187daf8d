/*
 * Reads SDL's performance counter as seconds and sleeps off what is left of a capped frame.
 */
#include "desktop/frame_clock.h"

#include <SDL.h>

namespace gobble::desktop {

double ClockSeconds() {
    static const double frequency = double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter()) / frequency;
}

void FramePacer::EndFrame() const {
    if (cap_ <= 0) return;
    const double spent = ClockSeconds() - frameStart_;
    const double period = 1.0 / cap_;
    // At a cap of 60 with 10 ms spent, 6.67 ms remain and the cast waits 6.
    if (spent < period - 0.001) SDL_Delay(Uint32((period - spent) * 1000));
}

}  // namespace gobble::desktop
