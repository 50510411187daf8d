// The desktop host: a window, its events and the blocking loop around the frame driver.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "desktop/desktop.h"
#include "desktop/frame_clock.h"
#include "desktop/frame_driver.h"
#include "desktop/hud.h"
#include "desktop/renderer.h"
#include "desktop/screenshots.h"
#include "desktop/window_session.h"

namespace gobble::desktop {
namespace {

// The window's size as it opens, in screen pixels.
Vec2 OpeningSize(const PlayOptions& options) {
    return Vec2(float(std::max(options.width, 64)), float(std::max(options.height, 64)));
}

// One play of the engine's scene in an open window: frames until the window is closed or a
// run limit is reached.
class Player : public FrameHost {
  public:
    Player(Engine& engine, const PlayOptions& options, WindowSession& window, Renderer& renderer,
           Hud& hud, ScreenshotSchedule& shots)
        : window_(window),
          shots_(shots),
          driver_(engine, options, renderer, hud, shots, *this),
          // Benchmarks and screenshot runs go as fast as they can; otherwise the frame cap, or
          // the display's rate where the swap does not wait for it.
          pacer_(options.benchmarkFrames > 0 || shots.wanted()
                     ? 0
                     : (options.maxFps > 0 ? options.maxFps : window.refreshRate())) {
        window_.SetSwapWaits(options.benchmarkFrames <= 0 && !shots.wanted());
    }

    // 0, or 1 when a screenshot could not be written.
    int Run() {
        while (true) {
            pacer_.StartFrame();
            SDL_Event e;
            while (SDL_PollEvent(&e)) driver_.HandleEvent(e);
            driver_.SetWindowSize(window_.windowSize(), window_.drawableSize());
            if (driver_.quit()) {
                // One last picture of the final frame for a run that was closed by hand.
                driver_.TakeEndPicture();
                break;
            }
            if (driver_.Frame(ClockSeconds())) break;
            if (driver_.paused())
                SDL_WaitEventTimeout(nullptr, 100);  // nothing moves: wait for the player
            else
                pacer_.EndFrame();
        }
        return shots_.failed() ? 1 : 0;
    }

    void Swap() override { window_.Swap(); }
    void ToggleFullScreen() override { window_.ToggleFullScreen(); }
    std::string PauseHint(bool muted) const override {
        return std::string("Esc/P: resume    M: sound ") + (muted ? "off" : "on") +
               "    F11: full screen";
    }

  private:
    WindowSession& window_;
    ScreenshotSchedule& shots_;
    FrameDriver driver_;
    FramePacer pacer_;
};

}  // namespace

int Play(Engine& engine, const PlayOptions& options) {
    ScreenshotSchedule shots(options.screenshotDir, options.exitAfter, options.screenshotTimes);
    if (!shots.MakeFolder()) return 1;
    WindowSession window;
    const Vec2 size = OpeningSize(options);
    if (int code = window.Open(options.title, int(size.x), int(size.y), options.settings,
                               options.windowed);
        code != 0)
        return code;
    window.SetIcon(options.contentDir + "/textures/window-icon.png");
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
