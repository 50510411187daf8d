// The desktop frame loop: events, one engine step, the 3D pass, the HUD, the swap.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "bot/autoplay.h"
#include "desktop/content_watch.h"
#include "desktop/desktop.h"
#include "desktop/frame_benchmark.h"
#include "desktop/frame_clock.h"
#include "desktop/hud.h"
#include "desktop/overview.h"
#include "desktop/pause_menu.h"
#include "desktop/pointer_input.h"
#include "desktop/pointer_recorder.h"
#include "desktop/renderer.h"
#include "desktop/screenshots.h"
#include "desktop/sound_system.h"
#include "desktop/window_session.h"

namespace gobble::desktop {
namespace {

// The window's size as it opens, in screen pixels.
Vec2 OpeningSize(const PlayOptions& options) {
    return Vec2(float(std::max(options.width, 64)), float(std::max(options.height, 64)));
}

// One play of the engine's scene in an open window: the pointer that steers it, the pause menu,
// the sound, and the frames that step, draw and swap until the run is over.
class Player {
  public:
    Player(Engine& engine, const PlayOptions& options, WindowSession& window, Renderer& renderer,
           Hud& hud, ScreenshotSchedule& shots);
    ~Player() { engine_.SetPointerInput(nullptr); }  // the pointers here go with the player
    // Plays until the window is closed or a run limit is reached; 0, or 1 when a screenshot
    // could not be written.
    int Run();

  private:
    // Whether frames step a fixed 1/60 s and ignore focus, so that the run repeats exactly.
    bool unattended() const {
        return options_.autoplay || options_.benchmarkFrames > 0 || options_.recorder;
    }
    void RouteInput();
    void FollowWindowSize();
    void HandleEvents();
    void HandleWindowEvent(Uint8 what);
    void HandleKey(const SDL_Event& e);
    void Pause();
    void Resume();
    void Choose(PauseMenu::Choice choice);
    // A HUD button was pressed: the recording keeps it.
    void Pressed(const UiButton& button);
    void Draw(bool withHud);
    void ShowPaused();
    // Steps, draws and swaps one frame; true when it was the run's last.
    bool PlayFrame();

    Engine& engine_;
    const PlayOptions& options_;
    WindowSession& window_;
    Renderer& renderer_;
    Hud& hud_;
    ScreenshotSchedule& shots_;
    SdlPointerInput mouse_;
    bot::AutoplayPointer autoplay_;
    PauseMenu pauseMenu_;
    SoundSystem sound_;
    FrameClock clock_;
    FrameBenchmark bench_;
    std::unique_ptr<ContentWatch> watch_;  // with --watch
    int dw_ = 0, dh_ = 0;                  // the drawable's size in pixels
    double gameTime_ = 0;
    int frames_ = 0;
    bool quit_ = false;
};

Player::Player(Engine& engine, const PlayOptions& options, WindowSession& window,
               Renderer& renderer, Hud& hud, ScreenshotSchedule& shots)
    : engine_(engine),
      options_(options),
      window_(window),
      renderer_(renderer),
      hud_(hud),
      shots_(shots),
      autoplay_(engine, OpeningSize(options)),
      pauseMenu_(engine),
      sound_(engine, {options.dataDir, options.mute, options.verbose}),
      clock_({.fixedStep = unattended(),
              .maxFrameTime = options.maxFrameTime,
              // Benchmarks and screenshot runs go as fast as they can.
              .cap = options.benchmarkFrames > 0 || shots.wanted() ? 0 : window.refreshRate()}),
      bench_(options.benchmarkFrames),
      watch_(options.reloadContent
                 ? std::make_unique<ContentWatch>(options.contentDir, options.reloadContent)
                 : nullptr) {
    window_.SetSwapWaits(options.benchmarkFrames <= 0 && !shots.wanted());
    RouteInput();
}

// The pointer's positions are drawable pixels, as everything the game and the HUD measure.
void Player::FollowWindowSize() {
    const Vec2 points = window_.windowSize(), pixels = window_.drawableSize();
    dw_ = int(pixels.x);
    dh_ = int(pixels.y);
    mouse_.SetWindowSize(int(points.x), int(points.y), dw_, dh_);
    if (options_.recorder && !options_.autoplay) options_.recorder->SetScreen(pixels);
}

void Player::RouteInput() {
    FollowWindowSize();
    // A press on a HUD button clicks it and is kept from the game's steering.
    mouse_.SetPressFilter([this](Vec2 p) {
        UiButton* b = hud_.ButtonAt(engine_, p, dw_, dh_);
        if (b) {
            b->Click();
            Pressed(*b);
        }
        return b != nullptr;
    });
    PointerInput* steering = options_.autoplay ? static_cast<PointerInput*>(&autoplay_) : &mouse_;
    if (options_.recorder) {
        // The autoplay moves on the window's size it was made with, the mouse on the drawable.
        options_.recorder->SetSource(
            steering, options_.autoplay ? OpeningSize(options_) : Vec2(float(dw_), float(dh_)));
        steering = options_.recorder;
    }
    engine_.SetPointerInput(steering);
}

void Player::Pressed(const UiButton& button) {
    if (options_.recorder) options_.recorder->Press(button.object().name());
}

void Player::Pause() {
    if (pauseMenu_.paused()) return;
    mouse_.CancelPress();
    pauseMenu_.Pause();
    sound_.SetPaused(true);
    if (options_.recorder) options_.recorder->Pause();
}

void Player::Resume() {
    if (!pauseMenu_.paused()) return;
    pauseMenu_.Resume();
    sound_.SetPaused(false);
    clock_.Restart();
    if (options_.recorder) options_.recorder->Resume();
}

void Player::Choose(PauseMenu::Choice choice) {
    switch (choice) {
        case PauseMenu::Choice::Resume:
            Resume();
            break;
        case PauseMenu::Choice::Restart:
            Resume();
            if (options_.recorder) options_.recorder->Restart();
            pauseMenu_.RestartLevel();
            break;
        case PauseMenu::Choice::Quit:
            quit_ = true;
            break;
        case PauseMenu::Choice::None:
            break;
    }
}

void Player::HandleWindowEvent(Uint8 what) {
    if (what == SDL_WINDOWEVENT_SIZE_CHANGED) FollowWindowSize();
    if (what == SDL_WINDOWEVENT_FOCUS_LOST) mouse_.CancelPress();
    // Unattended runs ignore focus so that they repeat exactly.
    if (unattended()) return;
    // Coming back leaves the menu up: the player resumes when ready.
    if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_MINIMIZED) Pause();
}

void Player::HandleKey(const SDL_Event& e) {
    const SDL_Keycode k = e.key.keysym.sym;
    if (k == SDLK_ESCAPE || k == SDLK_p) {
        if (pauseMenu_.paused())
            Resume();
        else
            Pause();
    } else if (k == SDLK_m) {
        sound_.ToggleMute();
    } else if (k == SDLK_F11) {
        window_.ToggleFullScreen();
    } else if (pauseMenu_.paused()) {
        Choose(pauseMenu_.OnEvent(e, window_.windowSize(), Vec2(float(dw_), float(dh_))));
    } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        if (UiButton* b = EnterButton(engine_)) {
            b->Click();
            Pressed(*b);
        }
    }
}

void Player::HandleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quit_ = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(e.window.event);
        } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            HandleKey(e);
        } else if (pauseMenu_.paused()) {
            // The menu takes the clicks and touches; the game sees none while paused.
            Choose(pauseMenu_.OnEvent(e, window_.windowSize(), Vec2(float(dw_), float(dh_))));
        } else if (!options_.autoplay) {
            mouse_.HandleEvent(e);
        }
    }
}

void Player::Draw(bool withHud) {
    renderer_.Draw(engine_, dw_, dh_);
    if (withHud) hud_.Draw(engine_, dw_, dh_);
    if (watch_ && !watch_->problems().empty())
        hud_.DrawOverlay(dw_, dh_, ContentProblemPanel(watch_->problems()));
}

// Time stands still; the picture is kept up for a window that is uncovered.
void Player::ShowPaused() {
    Draw(true);
    pauseMenu_.Draw(hud_, dw_, dh_,
                    std::string("Esc/P: resume    M: sound ") + (sound_.muted() ? "off" : "on") +
                        "    F11: full screen");
    shots_.Take(ScreenshotSchedule::Pause, dw_, dh_);
    window_.Swap();
    SDL_WaitEventTimeout(nullptr, 100);
}

bool Player::PlayFrame() {
    const float dt = clock_.StartFrame();
    const int frame = ++frames_;
    bench_.FrameStarts(frame, ClockSeconds());
    if (options_.autoplay)
        if (UiButton* b = autoplay_.PressButton(gameTime_)) Pressed(*b);

    double t = ClockSeconds();
    engine_.Step(dt);
    sound_.EndFrame();
    if (options_.afterFrame) options_.afterFrame();
    if (options_.overview && frame == 1) FrameLevelFromAbove(engine_, float(dw_) / float(dh_));
    bench_.Add(frame, FrameBenchmark::Step, ClockSeconds() - t);
    gameTime_ += dt;

    t = ClockSeconds();
    Draw(!options_.overview);
    bench_.Add(frame, FrameBenchmark::Draw, ClockSeconds() - t);
    const bool last =
        (options_.exitAfter > 0 && gameTime_ >= options_.exitAfter - 1e-6) || bench_.done(frame);
    shots_.AfterFrame(gameTime_, last, dw_, dh_);

    t = ClockSeconds();
    window_.Swap();
    bench_.Add(frame, FrameBenchmark::Swap, ClockSeconds() - t);
    clock_.EndFrame();
    return last;
}

int Player::Run() {
    while (true) {
        HandleEvents();
        FollowWindowSize();
        if (quit_) {
            // One last picture of the final frame for a run that was closed by hand.
            if (shots_.wanted() && !shots_.taken(ScreenshotSchedule::End)) {
                Draw(true);
                shots_.Take(ScreenshotSchedule::End, dw_, dh_);
            }
            break;
        }
        if (watch_) watch_->AtFrameBoundary();  // a changed level starts again from here
        if (pauseMenu_.paused()) {
            ShowPaused();
            continue;
        }
        if (PlayFrame()) break;
    }
    bench_.Report(stdout, frames_, ClockSeconds(), dw_, dh_, renderer_.drawCalls());
    return shots_.failed() ? 1 : 0;
}

}  // namespace

int Play(Engine& engine, const PlayOptions& options) {
    ScreenshotSchedule shots(options.screenshotDir, options.exitAfter, options.screenshotTimes);
    if (!shots.MakeFolder()) return 1;
    WindowSession window;
    const Vec2 size = OpeningSize(options);
    if (int code = window.Open(options.title, int(size.x), int(size.y)); code != 0) return code;
    // Made after the context so that they release their GL objects while it still exists.
    Renderer renderer;
    Hud hud;
    std::string error;
    if (!renderer.Init(error) || !hud.Init(options.contentDir, error)) {
        std::fprintf(stderr, "gobble: the renderer could not start: %s\n", error.c_str());
        return 1;
    }
    Player player(engine, options, window, renderer, hud, shots);
    return player.Run();
}

}  // namespace gobble::desktop
