#pragma once
// The game in a browser page: the same frame as the desktop player's (desktop/frame_driver.h),
// called once per browser animation frame (emscripten_set_main_loop) instead of from a blocking
// loop. What stays here is the page's glue: the canvas's GL context, saves in the page's
// localStorage, analytics lines on the browser console, the sound choice and the status line.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/launch.h"
#include "desktop/desktop.h"
#include "desktop/frame_driver.h"
#include "web/page_settings.h"
#include "web/web_haptics.h"

struct SDL_Window;
typedef void* SDL_GLContext;

namespace gobble::desktop {
class Renderer;
class Hud;
class ScreenshotSchedule;
}  // namespace gobble::desktop

namespace gobble::web {

// The page's folders (in memory): the data folder the launch wants (nothing is kept there;
// saves are in localStorage), and the content that gobble.data unpacks.
inline constexpr const char* kSaveDir = "/save";
inline constexpr const char* kContentDir = "/content";

// The page's options come from its address: index.html turns "?scene=1&autoplay" into
// "--scene 1 --autoplay", read as the words after `gobble play` (--scene N, --autoplay,
// --pile N, --benchmark-frames N). False with `error` when they are not.
bool ParseWebArgs(const std::vector<std::string>& args, app::Options& out, std::string& error);

// The launch of a browser session: preferences in localStorage, analytics lines on the console.
class WebLaunch : public app::Launch {
  protected:
    std::unique_ptr<PreferenceStore> OpenPrefs(const std::filesystem::path& dataDir) override;
    std::unique_ptr<AnalyticsReporter> OpenAnalytics(const std::filesystem::path& dataDir,
                                                     Clock& clock) override;
};

class WebGame : public desktop::FrameHost {
  public:
    explicit WebGame(app::Options options);
    ~WebGame();
    // Opens the canvas's GL context, the services and the first scene. False (with `error`)
    // when the game cannot start.
    bool Start(std::string& error);
    // One browser frame: the events, then the shared frame (the steps due, the drawing).
    void Frame();
    // The tab was hidden (true): the game pauses and shows the pause menu, which stays up when
    // the tab is shown again (false) until the player taps Resume.
    void SetHidden(bool hidden);
    // A JSON line describing the game now (frames, scene, level, score, runner position,
    // whether paused), for the smoke test and for curious players.
    std::string Status();
    // The M key and the page's sound button: mutes or unmutes and keeps the choice with the
    // player's settings (PageSettings).
    void ToggleMute();

    bool canQuit() const override { return false; }
    std::string PauseHint(bool muted) const override;
    bool hasVolumeKeys() const override;
    void MuteChanged(bool muted) override;

  private:
    void FitCanvas();
    Engine& engine();

    app::Options options_;
    desktop::PlayOptions play_;
    PageSettings settings_;  // the mute choice and the volumes
    WebHaptics haptics_;
    std::unique_ptr<WebLaunch> launch_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<desktop::Renderer> renderer_;
    std::unique_ptr<desktop::Hud> hud_;
    std::unique_ptr<desktop::ScreenshotSchedule> shots_;  // none: a page takes no pictures
    std::unique_ptr<desktop::FrameDriver> driver_;
    bool soundStarted_ = false;  // the page's audio context has been seen running
    int winW_ = 0, winH_ = 0;    // the canvas in CSS pixels
};

}  // namespace gobble::web
