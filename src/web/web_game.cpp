#include "web/web_game.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "bot/autoplay.h"
#include "channels/pref_keys.h"
#include "desktop/frame_clock.h"
#include "desktop/frame_driver.h"
#include "desktop/hud.h"
#include "desktop/renderer.h"
#include "desktop/screenshots.h"
#include "desktop/sound_system.h"
#include "web/console_analytics.h"
#include "web/local_storage_store.h"
#include "web/pause_hint.h"

namespace gobble::web {
namespace {

// Tells the page's sound button the state to show.
// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(void, ShowMuted, (int muted), {
    if (Module.gobbleShowMuted) Module.gobbleShowMuted(muted);
});
// clang-format on
// The sample rate of SDL's Web Audio context once the browser lets it play (after the first
// tap, click or key), else 0.
// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(int, RunningAudioRate, (), {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    return ctx && ctx.state === "running" ? ctx.sampleRate : 0;
});
// clang-format on

}  // namespace

bool ParseWebArgs(const std::vector<std::string>& args, app::Options& out, std::string& error) {
    std::vector<std::string> words{"play"};
    words.insert(words.end(), args.begin(), args.end());
    app::ParseResult parsed = app::Parse(words);
    if (!parsed.options || parsed.options->command != app::Command::Play) {
        error = parsed.options ? "the page takes the options of 'gobble play'" : parsed.error;
        return false;
    }
    out = *parsed.options;
    return true;
}

std::unique_ptr<PreferenceStore> WebLaunch::OpenPrefs(const std::filesystem::path&) {
    return std::make_unique<LocalStoragePreferenceStore>();
}

std::unique_ptr<AnalyticsReporter> WebLaunch::OpenAnalytics(const std::filesystem::path&,
                                                            Clock& clock) {
    return std::make_unique<ConsoleAnalytics>(clock);
}

WebGame::WebGame(app::Options options) : options_(std::move(options)) {
    play_.autoplay = options_.play.autoplay;
    play_.benchmarkFrames = options_.play.benchmarkFrames;
    play_.contentDir = kContentDir;
    play_.verbose = options_.play.verbose;
}

WebGame::~WebGame() {
    if (launch_) launch_->Quit();
    driver_.reset();
    shots_.reset();
    hud_.reset();
    renderer_.reset();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

Engine& WebGame::engine() {
    return launch_->engine();
}

bool WebGame::Start(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        error = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The page's style sheet sizes the canvas (full height, portrait); a resizable window
    // follows it.
    window_ = SDL_CreateWindow("Gobble Run", 0, 0, 540, 960,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_ || !(gl_ = SDL_GL_CreateContext(window_))) {
        error = std::string("this browser gives no WebGL 2: ") + SDL_GetError();
        return false;
    }
    renderer_ = std::make_unique<desktop::Renderer>();
    hud_ = std::make_unique<desktop::Hud>();
    if (!renderer_->Init(error) || !hud_->Init(kContentDir, error)) return false;

    app::Options o = options_;
    o.dataDir = kSaveDir;
    o.contentDir = kContentDir;
    launch_ = std::make_unique<WebLaunch>();
    if (launch_->Prepare(o, nullptr, &haptics_) != 0 || !launch_->Start(options_.scene)) {
        error = "the game content did not load (the console says why)";
        return false;
    }

    // Sound as on the desktop. The browser keeps the audio context suspended until the player
    // first taps, clicks or presses a key (the page resumes it then); until that the queue
    // simply stays full. A browser without Web Audio plays silently.
    // The mute choice and the volumes are the player's settings, kept in localStorage; ?mute
    // is for this visit only.
    play_.mute = options_.play.mute;
    play_.settings = &settings_;
    shots_ = std::make_unique<desktop::ScreenshotSchedule>("", 0.0f);
    driver_ =
        std::make_unique<desktop::FrameDriver>(engine(), play_, *renderer_, *hud_, *shots_, *this);
    // Muted is quiet in the hand too.
    haptics_.SilenceWhen([this] { return driver_->sound().muted(); });
    FitCanvas();
    if (!driver_->sound().hasDevice())
        std::printf("sound: no audio output in this browser (%s); playing without sound\n",
                    SDL_GetError());
    ShowMuted(driver_->sound().muted());
    return true;
}

void WebGame::FitCanvas() {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    winW_ = w;
    winH_ = h;
    driver_->SetWindowSize(Vec2(float(w), float(h)), Vec2(float(dw), float(dh)));
}

void WebGame::SetHidden(bool hidden) {
    // The game's pause bookkeeping runs once however often the tab hides.
    if (hidden && driver_) driver_->PauseFromOutside();
}

void WebGame::ToggleMute() {
    if (driver_) driver_->ToggleMute();
}

std::string WebGame::PauseHint(bool muted) const {
    return PauseLine(TouchScreen(), muted);
}

bool WebGame::hasVolumeKeys() const {
    return !TouchScreen();
}

void WebGame::MuteChanged(bool muted) {
    ShowMuted(muted);
}

void WebGame::Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) driver_->HandleEvent(e);
    FitCanvas();
    driver_->Frame(desktop::ClockSeconds());
    if (!soundStarted_ && driver_->sound().hasDevice()) {
        if (int rate = RunningAudioRate()) {
            soundStarted_ = true;
            std::printf("sound: started (Web Audio at %d Hz%s)\n", rate,
                        driver_->sound().muted() ? ", muted" : "");
        }
    }
}

std::string WebGame::Status() {
    nlohmann::json j;
    j["frames"] = driver_ ? driver_->frames() : 0;
    if (!launch_ || !driver_) return j.dump();  // the game did not start
    j["steps"] = driver_->steps();
    j["pressed"] = driver_->pointerHeld();
    j["dragged"] = driver_->pointerTravel();
    Engine& en = engine();
    j["scene"] = en.activeSceneIndex();
    // The stored progress: the level number shown and the score.
    j["level"] = en.prefs().GetInt(prefkeys::kNewLevel, 1);
    j["score"] = en.prefs().GetInt(prefkeys::kScore, 0);
    Vec3 at{0, 0, 0};
    if (const SceneObject* runner = bot::AutoplayPointer(en, Vec2(1, 1)).Runner())
        at = runner->transform().position();
    j["runner"] = {{"x", at.x}, {"y", at.y}, {"z", at.z}};
    j["paused"] = driver_->paused();
    j["sound"] = {{"device", driver_->sound().hasDevice()},
                  {"started", soundStarted_},
                  {"muted", driver_->sound().muted()},
                  {"musicVolume", driver_->sound().volume(desktop::VolumeChannel::Music)},
                  {"effectsVolume", driver_->sound().volume(desktop::VolumeChannel::Effects)}};
    j["haptics"] = haptics_.pulses();
    j["canvas"] = {winW_, winH_};
    return j.dump();
}

}  // namespace gobble::web
