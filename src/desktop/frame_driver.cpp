#include "desktop/frame_driver.h"

#include <SDL.h>

#include "desktop/frame_clock.h"
#include "desktop/hud.h"
#include "desktop/overview.h"
#include "desktop/pointer_recorder.h"
#include "desktop/renderer.h"

namespace gobble::desktop {

FrameDriver::FrameDriver(Engine& engine, const PlayOptions& options, Renderer& renderer, Hud& hud,
                         ScreenshotSchedule& shots, FrameHost& host)
    : engine_(engine),
      options_(options),
      renderer_(renderer),
      hud_(hud),
      shots_(shots),
      host_(host),
      // The built-in player and benchmarks step once per drawn frame, so that they repeat
      // exactly however fast the frames come.
      stepper_(options.autoplay || options.benchmarkFrames > 0),
      mouse_(stepper_.mouse()),
      // The built-in player drags on the reference screen, as every pointer reaches the game.
      autoplay_(engine, Vec2(kReferenceScreenWidth, kReferenceScreenHeight)),
      pauseMenu_(engine, host.canQuit()),
      sound_(engine, {options.settings, options.mute, options.verbose}),
      bench_(options.benchmarkFrames),
      watch_(options.reloadContent
                 ? std::make_unique<ContentWatch>(options.contentDir, options.reloadContent)
                 : nullptr) {
    pauseMenu_.SetVolumes(&sound_);
    // A press on a HUD button clicks it and is kept from the game's steering.
    mouse_.SetPressFilter([this](Vec2 p) {
        UiButton* b = hud_.ButtonAt(engine_, p, dw_, dh_);
        if (b) {
            b->Click();
            Pressed(*b);
        }
        return b != nullptr;
    });
    // The autoplay reads the scene at every step; a person's pointer is read once per drawn
    // frame and shared out over its steps.
    PointerInput* steering =
        options_.autoplay ? static_cast<PointerInput*>(&autoplay_) : &stepper_.steering();
    if (options_.recorder) {
        options_.recorder->SetSource(steering);
        steering = options_.recorder;
    }
    engine_.SetPointerInput(steering);
}

FrameDriver::~FrameDriver() {
    engine_.SetPointerInput(nullptr);  // the pointers here go with the frame
}

void FrameDriver::SetWindowSize(Vec2 points, Vec2 pixels) {
    window_ = points;
    dw_ = std::max(int(pixels.x), 1);
    dh_ = std::max(int(pixels.y), 1);
    mouse_.SetWindowSize(int(points.x), int(points.y), dw_, dh_);
}

void FrameDriver::Pressed(const UiButton& button) {
    if (options_.recorder) options_.recorder->Press(button.object().name());
}

void FrameDriver::Pause() {
    if (pauseMenu_.paused()) return;
    mouse_.CancelPress();
    pauseMenu_.Pause();
    sound_.SetPaused(true);
    if (options_.recorder) options_.recorder->Pause();
}

void FrameDriver::PauseFromOutside() {
    mouse_.CancelPress();
    if (!unattended()) Pause();
}

void FrameDriver::Resume(double now) {
    if (!pauseMenu_.paused()) return;
    pauseMenu_.Resume();
    sound_.SetPaused(false);
    stepper_.Restart(now);
    if (options_.recorder) options_.recorder->Resume();
}

void FrameDriver::Choose(PauseMenu::Choice choice) {
    switch (choice) {
        case PauseMenu::Choice::Resume:
            Resume(ClockSeconds());
            break;
        case PauseMenu::Choice::Restart:
            Resume(ClockSeconds());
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

void FrameDriver::ToggleMute() {
    sound_.ToggleMute();
    host_.MuteChanged(sound_.muted());
}

void FrameDriver::HandleKey(const SDL_Event& e) {
    const SDL_Keycode k = e.key.keysym.sym;
    if (k == SDLK_ESCAPE || k == SDLK_p) {
        if (pauseMenu_.paused())
            Resume(ClockSeconds());
        else
            Pause();
    } else if (k == SDLK_m) {
        ToggleMute();
    } else if (k == SDLK_F11) {
        host_.ToggleFullScreen();
    } else if (sound_.OnVolumeKey(k)) {
    } else if (pauseMenu_.paused()) {
        Choose(pauseMenu_.OnEvent(e, window_, Vec2(float(dw_), float(dh_))));
    } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        if (UiButton* b = EnterButton(engine_)) {
            b->Click();
            Pressed(*b);
        }
    } else if (!options_.autoplay) {
        mouse_.HandleEvent(e);  // the steering keys
    }
}

void FrameDriver::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        if (host_.canQuit()) quit_ = true;
    } else if (e.type == SDL_WINDOWEVENT) {
        const Uint8 what = e.window.event;
        if (what == SDL_WINDOWEVENT_FOCUS_LOST) mouse_.CancelPress();
        // Coming back leaves the menu up: the player resumes when ready.
        if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_MINIMIZED)
            PauseFromOutside();
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        HandleKey(e);
    } else if (e.type == SDL_KEYUP) {
        if (!options_.autoplay) mouse_.HandleEvent(e);  // a steering key let go
    } else if (pauseMenu_.paused()) {
        // The menu takes the clicks and touches; the game sees none while paused.
        Choose(pauseMenu_.OnEvent(e, window_, Vec2(float(dw_), float(dh_))));
    } else if (!options_.autoplay) {
        mouse_.HandleEvent(e);
    }
}

void FrameDriver::Step() {
    if (options_.autoplay)
        if (UiButton* b = autoplay_.PressButton(gameTime())) Pressed(*b);
    // One step per drawn frame draws each step as it is: nothing to blend from.
    if (!unattended()) renderer_.KeepPoses(engine_);
    const int loads = engine_.sceneLoadCount();
    engine_.Step(float(FixedStep::kStep));
    // A scene loaded at the end of this step has not had a step of its own: its objects have
    // not started (no level label, no food yet).
    unstartedScene_ = engine_.sceneLoadCount() != loads;
    sound_.EndFrame();
    if (options_.afterStep) options_.afterStep();
    if (options_.overview && stepper_.steps() == 0)
        FrameLevelFromAbove(engine_, float(dw_) / float(dh_));
}

void FrameDriver::Draw(bool withHud, float blend) {
    renderer_.Draw(engine_, dw_, dh_, blend);
    if (withHud) hud_.Draw(engine_, dw_, dh_);
    if (watch_ && !watch_->problems().empty())
        hud_.DrawOverlay(dw_, dh_, ContentProblemPanel(watch_->problems()));
}

// Time stands still; the picture is kept up for a window that is uncovered.
void FrameDriver::ShowPaused(double now) {
    Draw(true, 1);
    pauseMenu_.Draw(hud_, dw_, dh_, host_.PauseHint(sound_.muted()), host_.hasVolumeKeys());
    shots_.Take(ScreenshotSchedule::Pause, dw_, dh_);
    host_.Swap();
    stepper_.Restart(now);
}

bool FrameDriver::Frame(double now) {
    if (quit_) return true;
    if (watch_) watch_->AtFrameBoundary(now);  // a changed level starts again from here
    if (pauseMenu_.paused()) {
        ShowPaused(now);
        return false;
    }
    const int frame = int(++frames_);
    bench_.FrameStarts(frame, now);
    double t = ClockSeconds();
    stepper_.Frame(
        now, [this] { Step(); }, [this] { return !pauseMenu_.paused(); });
    bench_.Add(frame, FrameBenchmark::Step, ClockSeconds() - t);

    // A scene that has not started yet is not shown: the last picture stays up for this frame.
    if (unstartedScene_ && !bench_.on()) return false;
    t = ClockSeconds();
    Draw(!options_.overview, stepper_.blend());
    bench_.Add(frame, FrameBenchmark::Draw, ClockSeconds() - t);
    const bool last =
        (options_.exitAfter > 0 && gameTime() >= options_.exitAfter - 1e-6) || bench_.done(frame);
    shots_.AfterFrame(gameTime(), last, dw_, dh_);

    t = ClockSeconds();
    host_.Swap();
    bench_.Add(frame, FrameBenchmark::Swap, ClockSeconds() - t);
    if (bench_.done(frame) && !benchReported_) {
        benchReported_ = true;
        bench_.Report(stdout, frame, ClockSeconds(), dw_, dh_, renderer_.drawCalls());
        std::fflush(stdout);
    }
    return last;
}

void FrameDriver::TakeEndPicture() {
    if (!shots_.wanted() || shots_.taken(ScreenshotSchedule::End)) return;
    Draw(true, 1);
    shots_.Take(ScreenshotSchedule::End, dw_, dh_);
}

}  // namespace gobble::desktop
