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
#include "desktop/hud.h"
#include "desktop/pause_menu.h"
#include "desktop/renderer.h"
#include "desktop/sound_system.h"
#include "level/pref_keys.h"
#include "platform/analytics/jsonl_analytics.h"
#include "web/local_storage_store.h"
#include "web/pause_hint.h"

namespace gobble::web {
namespace {

// The console: the folder whose analytics.jsonl is the page's standard output, so that each
// line JsonlAnalytics writes (and flushes) appears in the browser console.
// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(void, MakeConsoleFolder, (const char* dir, const char* file), {
    var d = UTF8ToString(dir);
    try { FS.mkdir(d); } catch (e) {}
    try { FS.symlink("/dev/stdout", d + "/" + UTF8ToString(file)); } catch (e) {}
});
// clang-format on

constexpr const char* kConsoleDir = "/console";

// The player's sound choice, kept beside the saves but outside the game's own preferences
// (whose keys start with "gobble-run/"): "1" muted, anything else not.
// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(int, LoadMuted, (), {
    try { return localStorage.getItem("gobble-run-player/muted") === "1" ? 1 : 0; }
    catch (e) { return 0; }
});
// clang-format on
// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(void, StoreMuted, (int muted), {
    try { localStorage.setItem("gobble-run-player/muted", muted ? "1" : "0"); }
    catch (e) { console.warn("gobble: the sound choice could not be stored: " + e); }
});
// clang-format on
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
    MakeConsoleFolder(kConsoleDir, JsonlAnalytics::kFileName);
    return std::make_unique<JsonlAnalytics>(kConsoleDir, clock);
}

WebGame::WebGame(app::Options options) : options_(std::move(options)) {
    play_.autoplay = options_.play.autoplay;
    play_.benchmarkFrames = options_.play.benchmarkFrames;
    play_.contentDir = kContentDir;
}

WebGame::~WebGame() {
    if (launch_) launch_->Quit();
    if (launch_) engine().SetPointerInput(nullptr);
    pause_.reset();
    sound_.reset();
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

    FitCanvas();
    pointer_.SetPressFilter([this](Vec2 p) {
        UiButton* b = hud_->ButtonAt(engine(), p, drawW_, drawH_);
        if (b) b->Click();
        return b != nullptr;
    });
    if (play_.autoplay)
        autoplay_ =
            std::make_unique<bot::AutoplayPointer>(engine(), Vec2(float(drawW_), float(drawH_)));
    engine().SetPointerInput(autoplay_ ? static_cast<PointerInput*>(autoplay_.get()) : &pointer_);
    pause_ = std::make_unique<desktop::PauseMenu>(engine(), /*canQuit=*/false);

    // Sound as on the desktop. The browser keeps the audio context suspended until the player
    // first taps, clicks or presses a key (the page resumes it then); until that the queue
    // simply stays full. A browser without Web Audio plays silently.
    desktop::SoundOptions so;
    so.mute = options_.play.mute || LoadMuted() != 0;
    so.verbose = options_.play.verbose;
    sound_ = std::make_unique<desktop::SoundSystem>(engine(), so);
    haptics_.SilenceWhen([this] { return sound_->muted(); });  // muted is quiet in the hand too
    if (!sound_->hasDevice())
        std::printf("sound: no audio output in this browser (%s); playing without sound\n",
                    SDL_GetError());
    ShowMuted(sound_->muted());
    last_ = emscripten_get_now();
    return true;
}

void WebGame::FitCanvas() {
    // The pointer's positions are drawable pixels, as everything the game and the HUD measure.
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (w != winW_ || h != winH_ || dw != drawW_ || dh != drawH_) {
        winW_ = w;
        winH_ = h;
        drawW_ = dw;
        drawH_ = dh;
        pointer_.SetWindowSize(w, h, dw, dh);
    }
}

void WebGame::SetHidden(bool hidden) {
    if (!hidden || play_.autoplay || !pause_) return;
    pointer_.CancelPress();
    SetPaused(true);  // the game's pause bookkeeping runs once however often the tab hides
}

void WebGame::SetPaused(bool paused) {
    if (paused)
        pause_->Pause();
    else
        pause_->Resume();
    if (sound_) sound_->SetPaused(paused);
}

void WebGame::ToggleMute() {
    if (!sound_) return;
    sound_->ToggleMute();
    StoreMuted(sound_->muted());
    ShowMuted(sound_->muted());
}

void WebGame::Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const bool key = e.type == SDL_KEYDOWN && !e.key.repeat;
        const bool escape = key && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_p);
        if (key && e.key.keysym.sym == SDLK_m) {
            ToggleMute();
            continue;
        }
        if (pause_->paused()) {
            // The menu takes the taps, clicks and keys; the game sees none while paused.
            auto choice = escape ? desktop::PauseMenu::Choice::Resume
                                 : pause_->OnEvent(e, Vec2(float(winW_), float(winH_)),
                                                   Vec2(float(drawW_), float(drawH_)));
            if (choice == desktop::PauseMenu::Choice::Resume) SetPaused(false);
            if (choice == desktop::PauseMenu::Choice::Restart) {
                pause_->RestartLevel();
                sound_->SetPaused(false);
            }
            if (choice != desktop::PauseMenu::Choice::None) last_ = emscripten_get_now();
            continue;
        }
        if (escape && !play_.autoplay) {
            pointer_.CancelPress();
            SetPaused(true);
            continue;
        }
        if (!autoplay_) pointer_.HandleEvent(e);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            pointer_.CancelPress();
    }
    FitCanvas();
    if (pause_->paused()) {
        // Time stands still under the menu.
        renderer_->Draw(engine(), drawW_, drawH_);
        hud_->Draw(engine(), drawW_, drawH_);
        pause_->Draw(*hud_, drawW_, drawH_, PauseHint(TouchScreen(), sound_->muted()));
        return;
    }

    const desktop::PlayOptions& play = play_;
    const bool fixedStep = play.autoplay || play.benchmarkFrames > 0;
    double now = emscripten_get_now();
    float dt = fixedStep || frames_ == 0 ? 1.0f / 60 : float((now - last_) / 1000);
    dt = std::clamp(dt, 0.0f, std::max(play.maxFrameTime, 0.001f));
    last_ = now;

    if (autoplay_) autoplay_->PressButton(gameTime_);

    const int warmup = 10;
    double s0 = emscripten_get_now();
    engine().Step(dt);
    sound_->EndFrame();
    gameTime_ += dt;
    if (!soundStarted_ && sound_->hasDevice()) {
        if (int rate = RunningAudioRate()) {
            soundStarted_ = true;
            std::printf("sound: started (Web Audio at %d Hz%s)\n", rate,
                        sound_->muted() ? ", muted" : "");
        }
    }
    double s1 = emscripten_get_now();
    const int dw = drawW_, dh = drawH_;
    renderer_->Draw(engine(), dw, dh);
    hud_->Draw(engine(), dw, dh);
    double s2 = emscripten_get_now();
    ++frames_;

    if (play.benchmarkFrames > 0 && !benchDone_) {
        if (frames_ == warmup) benchStart_ = s2;
        if (frames_ > warmup) {
            stepMs_ += s1 - s0;
            drawMs_ += s2 - s1;
        }
        if (frames_ >= play.benchmarkFrames + warmup) {
            benchDone_ = true;
            long measured = frames_ - warmup;
            double seconds = (s2 - benchStart_) / 1000;
            std::printf(
                "benchmark: %ld frames at %dx%d in %.2f s: %.1f frames per second "
                "(per frame: engine step %.2f ms, draw calls issued %.2f ms; %d draw calls)\n",
                measured, dw, dh, seconds, measured / seconds, stepMs_ / measured,
                drawMs_ / measured, renderer_->drawCalls());
        }
    }
}

std::string WebGame::Status() {
    nlohmann::json j;
    j["frames"] = frames_;
    if (!launch_) return j.dump();  // the game did not start
    Engine& en = engine();
    j["scene"] = en.activeSceneIndex();
    // The stored progress: the level number shown and the score.
    j["level"] = en.prefs().GetInt(prefkeys::kNewLevel, 1);
    j["score"] = en.prefs().GetInt("score", 0);
    Vec3 at{0, 0, 0};
    if (const SceneObject* runner = bot::AutoplayPointer(en, Vec2(1, 1)).Runner())
        at = runner->transform().position();
    j["runner"] = {{"x", at.x}, {"y", at.y}, {"z", at.z}};
    j["paused"] = pause_ && pause_->paused();
    j["sound"] = {{"device", sound_ && sound_->hasDevice()},
                  {"started", soundStarted_},
                  {"muted", sound_ && sound_->muted()}};
    j["haptics"] = haptics_.pulses();
    j["canvas"] = {winW_, winH_};
    return j.dump();
}

}  // namespace gobble::web
