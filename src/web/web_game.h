#pragma once
// The game in a browser page: the same engine, renderer, HUD and SDL input as the desktop
// player, driven one frame per browser animation frame (emscripten_set_main_loop) instead of a
// blocking loop. Saves go to the page's localStorage; analytics lines go to the browser console.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/launch.h"
#include "desktop/desktop.h"
#include "desktop/pointer_input.h"
#include "web/web_haptics.h"

struct SDL_Window;
typedef void* SDL_GLContext;

namespace gobble::desktop {
class Renderer;
class Hud;
class PauseMenu;
class SoundSystem;
}  // namespace gobble::desktop
namespace gobble::bot {
class AutoplayPointer;
}  // namespace gobble::bot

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

class WebGame {
  public:
    explicit WebGame(app::Options options);
    ~WebGame();
    // Opens the canvas's GL context, the services and the first scene. False (with `error`)
    // when the game cannot start.
    bool Start(std::string& error);
    // One browser frame: events, one engine step, the 3D pass and the HUD.
    void Frame();
    // The tab was hidden (true): the game pauses and shows the pause menu, which stays up when
    // the tab is shown again (false) until the player taps Resume.
    void SetHidden(bool hidden);
    // A JSON line describing the game now (frames, scene, level, score, runner position,
    // whether paused), for the smoke test and for curious players.
    std::string Status();
    // The M key and the page's sound button: mutes or unmutes and keeps the choice in
    // localStorage (the page's counterpart of the desktop's player-settings.json).
    void ToggleMute();

  private:
    void FitCanvas();
    void SetPaused(bool paused);  // the pause menu opens or closes; the sound follows
    Engine& engine();

    app::Options options_;
    desktop::PlayOptions play_;
    WebHaptics haptics_;
    std::unique_ptr<WebLaunch> launch_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<desktop::Renderer> renderer_;
    std::unique_ptr<desktop::Hud> hud_;
    desktop::SdlPointerInput pointer_;
    std::unique_ptr<bot::AutoplayPointer> autoplay_;
    std::unique_ptr<desktop::PauseMenu> pause_;
    std::unique_ptr<desktop::SoundSystem> sound_;
    bool soundStarted_ = false;  // the page's audio context has been seen running
    int winW_ = 0, winH_ = 0;    // the canvas in CSS pixels
    int drawW_ = 0, drawH_ = 0;  // its drawing buffer in pixels
    double last_ = 0;            // ms, the previous frame's time
    double gameTime_ = 0;        // s
    long frames_ = 0;
    double benchStart_ = 0, stepMs_ = 0, drawMs_ = 0;
    bool benchDone_ = false;
};

}  // namespace gobble::web
