#pragma once
// The desktop player's frame clock: the time step each frame hands the engine, and the wait
// that holds a display without vsync to its refresh rate.
#include <cstdint>

namespace gobble::desktop {

// Seconds on the high-resolution counter (SDL's performance counter).
double ClockSeconds();

class FrameClock {
  public:
    struct Settings {
        // Every frame steps 1/60 s, however long it took (unattended and recorded runs
        // repeat exactly so).
        bool fixedStep = false;
        // Longest step handed to the engine (a stall must not tunnel the runner).
        float maxFrameTime = 0.1f;
        // Hz the frames are held to by waiting at their end; 0: as fast as they come.
        int cap = 0;
    };
    explicit FrameClock(const Settings& settings);

    // Starts a frame and returns its time step: 1/60 s for the first frame and with a fixed
    // step, else the time since the last frame began, at most maxFrameTime.
    float StartFrame();
    // Time stood still (a pause): the next frame does not count it.
    void Restart();
    // Ends a frame: with a cap, waits out what is left of the refresh period.
    void EndFrame() const;

  private:
    Settings settings_;
    bool first_ = true;
    double frameStart_ = 0;
};

}  // namespace gobble::desktop
