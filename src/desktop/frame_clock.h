#pragma once
// The desktop player's clock: the seconds a frame is drawn at, and the wait that holds the
// drawing to a frame cap (`play --max-fps`, or the display's rate where the swap does not wait
// for it).
namespace gobble::desktop {

// Seconds on the high-resolution counter (SDL's performance counter).
double ClockSeconds();

class FramePacer {
  public:
    // Frames a second the drawing is held to by waiting at each frame's end; 0: as fast as
    // they come (the swap's own wait for the display aside).
    explicit FramePacer(int cap) : cap_(cap) {}
    // A frame begins.
    void StartFrame() { frameStart_ = ClockSeconds(); }
    // A frame ends: with a cap, waits out what is left of its period.
    void EndFrame() const;

  private:
    int cap_;
    double frameStart_ = 0;
};

}  // namespace gobble::desktop
