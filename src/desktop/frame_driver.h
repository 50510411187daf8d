#pragma once
// One frame of the game in a window, the same on the desktop and in the browser: the host (the
// desktop's blocking loop, the browser's animation-frame callback) hands it the window's events
// and calls Frame once per drawn frame; everything the frame does lives here. The game steps a
// fixed 1/60 s (platform/time/fixed_step.h), as many steps as the time since the last drawn frame
// holds, each with its share of the pointer's movement (platform/input/stepped_pointer.h); the
// drawing then blends the last two steps' poses, so a display faster than 60 Hz moves smoothly.
// Besides the steps the frame owns the pause menu, the sound, the built-in player's button
// presses, the recording's place in the pointer chain, the screenshots and the benchmark.
#include <functional>
#include <memory>
#include <string>

#include "bot/autoplay.h"
#include "desktop/content_watch.h"
#include "desktop/desktop.h"
#include "desktop/frame_benchmark.h"
#include "desktop/game_stepper.h"
#include "desktop/pause_menu.h"
#include "desktop/screenshots.h"
#include "desktop/sound_system.h"

union SDL_Event;

namespace gobble::desktop {

class Hud;
class Renderer;

// What differs between the hosts, asked by the frame.
class FrameHost {
  public:
    virtual ~FrameHost() = default;
    // Shows the frame just drawn (a window swaps its buffers; a page shows the canvas itself
    // once the callback returns).
    virtual void Swap() {}
    virtual void ToggleFullScreen() {}
    // Whether the player can quit from the pause menu (a page cannot close itself).
    virtual bool canQuit() const { return true; }
    // The line under the pause menu's buttons.
    virtual std::string PauseHint(bool muted) const = 0;
    // The sound was muted or unmuted (a page keeps the choice itself and shows it).
    virtual void MuteChanged(bool /*muted*/) {}
};

class FrameDriver {
  public:
    FrameDriver(Engine& engine, const PlayOptions& options, Renderer& renderer, Hud& hud,
                ScreenshotSchedule& shots, FrameHost& host);
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    // The window's size in points (as SDL reports the mouse) and its drawable in pixels; called
    // before each frame (it may have changed).
    void SetWindowSize(Vec2 points, Vec2 pixels);
    // One event from the window: the pointer, the keys, the pause menu's clicks, focus.
    void HandleEvent(const SDL_Event& e);
    // One drawn frame at `now` (seconds on a steady clock): the game steps due, the sound, the
    // 3D pass, the HUD, the screenshots, the swap; under the pause menu time stands still and
    // only the picture is drawn. True when the run has reached its end (--exit-after, the
    // benchmark's frames, a quit).
    bool Frame(double now);

    // A pause for a reason outside the game (the window or the tab hidden): the menu shows and
    // stays until the player resumes. Unattended runs (the built-in player, a benchmark) are
    // not paused.
    void PauseFromOutside();
    void ToggleMute();
    bool paused() const { return pauseMenu_.paused(); }
    bool quit() const { return quit_; }
    bool unattended() const { return options_.autoplay || options_.benchmarkFrames > 0; }
    const SoundSystem& sound() const { return sound_; }
    // Whether a person's press is in progress (what the coming steps will see).
    bool pointerHeld() const { return mouse_.held(); }
    double pointerTravel() const { return mouse_.sidewaysTravel(); }
    // Game steps so far, drawn frames so far, game seconds so far.
    uint64_t steps() const { return stepper_.steps(); }
    long frames() const { return frames_; }
    double gameTime() const { return double(stepper_.steps()) * FixedStep::kStep; }
    // The last picture of a run closed by hand, when screenshots are wanted.
    void TakeEndPicture();

  private:
    void Pause();
    void Resume(double now);
    void Choose(PauseMenu::Choice choice);
    void HandleKey(const SDL_Event& e);
    void Pressed(const UiButton& button);
    void Step();
    void Draw(bool withHud, float blend);
    void ShowPaused(double now);

    Engine& engine_;
    const PlayOptions& options_;
    Renderer& renderer_;
    Hud& hud_;
    ScreenshotSchedule& shots_;
    FrameHost& host_;
    GameStepper stepper_;
    SdlPointerInput& mouse_;  // the stepper's
    bot::AutoplayPointer autoplay_;
    PauseMenu pauseMenu_;
    SoundSystem sound_;
    FrameBenchmark bench_;
    std::unique_ptr<ContentWatch> watch_;  // with --watch
    Vec2 window_{1, 1};
    int dw_ = 1, dh_ = 1;  // the drawable's size in pixels
    long frames_ = 0;
    bool unstartedScene_ = false;  // the last step loaded a scene that has not stepped yet
    bool quit_ = false;
    bool benchReported_ = false;
};

}  // namespace gobble::desktop
