#pragma once
// The pictures a run leaves in its screenshot folder (`play --screenshot DIR`), each taken once
// from the frame just drawn: "start.png" of the first frame, "mid.png" halfway through the run
// (at 5 s of game time without a time limit), "end.png" of the last frame (also of a run closed
// by hand) and "pause.png" the first time the pause menu shows. Pictures at chosen moments
// (`play --screenshot-at T1,T2,...`) are named by their game time: "at-12.5.png".
#include <string>
#include <vector>

namespace gobble::desktop {

class ScreenshotSchedule {
  public:
    enum Shot { Start, Mid, End, Pause, kShots };

    // `dir` empty: no pictures. `exitAfter`: the run's length in game seconds, 0 for none.
    // `times`: game times in seconds for one more picture each, at the first frame reaching it.
    ScreenshotSchedule(std::string dir, float exitAfter, std::vector<float> times = {});

    // Makes the folder; false, with a line on stderr, when it cannot be made.
    bool MakeFolder() const;
    bool wanted() const { return !dir_.empty(); }
    bool taken(Shot shot) const { return taken_[shot]; }
    // Writes `shot` from the back buffer of `width` x `height` pixels, unless it was taken.
    void Take(Shot shot, int width, int height);
    // The pictures due after a frame that brought the game time to `gameTime`; `last`: the run
    // ends with this frame.
    void AfterFrame(double gameTime, bool last, int width, int height);
    // Whether a picture could not be written.
    bool failed() const { return failed_; }
    // The file name of the picture taken at game time `t`: "at-12.5.png".
    static std::string TimedName(float t);

  private:
    std::string dir_;
    double midTime_;
    bool taken_[kShots] = {};
    std::vector<float> times_;  // the chosen moments still to come, earliest first
    bool failed_ = false;
};

// Reads the back buffer (just drawn, not yet swapped) and writes it as a PNG; false, with a
// line on stderr, when the file cannot be written.
bool SaveScreenshot(const std::string& path, int width, int height);

}  // namespace gobble::desktop
