// The desktop frame loop: events, one engine step, the 3D pass, the HUD, the swap.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bot/autoplay.h"
#include "desktop/desktop.h"
#include "desktop/gl.h"
#include "desktop/hud.h"
#include "desktop/overview.h"
#include "desktop/pause_menu.h"
#include "desktop/pointer_input.h"
#include "desktop/pointer_recorder.h"
#include "desktop/renderer.h"
#include "desktop/sound_system.h"

namespace gobble::desktop {
namespace {

// Reads the back buffer (just drawn, not yet swapped) and writes it as a PNG.
bool SaveScreenshot(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top; PNG rows top to bottom.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = size_t(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[size_t(height - 1 - y) * row], row, &flipped[size_t(y) * row]);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), width, height, 24, int(row),
                                                        SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) std::fprintf(stderr, "gobble: could not write %s: %s\n", path.c_str(), IMG_GetError());
    return ok;
}

// Everything SDL and GL that the run owns, released in reverse order.
struct Session {
    bool sdl = false, ttf = false, img = false;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    ~Session() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        if (img) IMG_Quit();
        if (ttf) TTF_Quit();
        if (sdl) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // Nobody else uses SDL (no controller haptics): release the rest of it too.
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        }
    }
};

int NoDisplay(const char* what) {
    std::fprintf(stderr, "gobble: no display to play on (%s: %s)\n", what, SDL_GetError());
    return kNoDisplayExit;
}

bool EnvSet(const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
}

// Whether there is a display to open a window on. Without one SDL may still start a
// windowless driver (offscreen, dummy) that nobody would see; a driver named in
// SDL_VIDEODRIVER is taken at its word.
bool DisplayAvailable() {
    if (EnvSet("SDL_VIDEODRIVER")) return true;
#if defined(__linux__) || defined(__FreeBSD__)
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

}  // namespace

int Play(Engine& engine, const PlayOptions& options) {
    if (!options.screenshotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.screenshotDir, ec);
        if (ec) {
            std::fprintf(stderr, "gobble: cannot make the screenshot folder %s: %s\n",
                         options.screenshotDir.c_str(), ec.message().c_str());
            return 1;
        }
    }
    Session session;
    if (!DisplayAvailable()) {
        std::fprintf(
            stderr, "gobble: no display to play on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return kNoDisplayExit;
    }
#if defined(__linux__) || defined(__FreeBSD__)
    // Try only the kind of display there is: probing the other one prints its own complaints.
    if (!EnvSet("SDL_VIDEODRIVER")) {
        if (EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (!EnvSet("DISPLAY") && EnvSet("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return NoDisplay("video");
    session.sdl = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!EnvSet("SDL_VIDEODRIVER") && driver &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr, "gobble: no display to play on (only the %s video driver)\n", driver);
        return kNoDisplayExit;
    }
    if (TTF_Init() != 0) return NoDisplay("fonts");
    session.ttf = true;
    IMG_Init(IMG_INIT_PNG);
    session.img = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    int width = std::max(options.width, 64), height = std::max(options.height, 64);
    session.window = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!session.window) return NoDisplay("window");
    session.gl = SDL_GL_CreateContext(session.window);
    if (!session.gl) return NoDisplay("OpenGL 3.3 core context");

    // Declared after the context so that they release their GL objects while it still exists.
    auto renderer = std::make_unique<Renderer>();
    auto hud = std::make_unique<Hud>();
    std::string error;
    if (!renderer->Init(error) || !hud->Init(options.contentDir, error)) {
        std::fprintf(stderr, "gobble: the renderer could not start: %s\n", error.c_str());
        return 1;
    }

    const bool fixedStep = options.autoplay || options.benchmarkFrames > 0 || options.recorder;
    const bool uncapped = options.benchmarkFrames > 0 || !options.screenshotDir.empty();
    if (uncapped) {
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    }
    int refresh = 60;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(session.window), &mode) == 0 &&
        mode.refresh_rate > 0)
        refresh = mode.refresh_rate;

    SdlPointerInput mouse;
    bot::AutoplayPointer autoplay(engine, Vec2(float(width), float(height)));
    // The pointer's positions are drawable pixels, as everything the game and the HUD measure.
    int dw = 0, dh = 0;  // drawable size in pixels
    auto sizeChanged = [&] {
        int winW = width, winH = height;
        SDL_GetWindowSize(session.window, &winW, &winH);
        SDL_GL_GetDrawableSize(session.window, &dw, &dh);
        mouse.SetWindowSize(winW, winH, dw, dh);
        if (options.recorder && !options.autoplay) options.recorder->SetScreen(Vec2(dw, dh));
    };
    sizeChanged();
    // A press on a HUD button clicks it and is kept from the game's steering.
    mouse.SetPressFilter([&](Vec2 p) {
        UiButton* b = hud->ButtonAt(engine, p, dw, dh);
        if (b) b->Click();
        if (b && options.recorder) options.recorder->Note("pressed " + b->object().name());
        return b != nullptr;
    });
    PointerInput* steering = options.autoplay ? static_cast<PointerInput*>(&autoplay) : &mouse;
    if (options.recorder) {
        // The autoplay moves on the window's size it was made with, the mouse on the drawable.
        options.recorder->SetSource(steering, options.autoplay ? Vec2(float(width), float(height))
                                                               : Vec2(float(dw), float(dh)));
        steering = options.recorder;
    }
    engine.SetPointerInput(steering);
    PauseMenu pauseMenu(engine);
    SoundSystem sound(engine, {options.dataDir, options.mute, options.verbose});

    struct Shot {
        const char* name;
        bool taken = false;
    } shots[4] = {{"start"}, {"mid"}, {"end"}, {"pause"}};
    int status = 0;
    auto shoot = [&](Shot& s, int w, int h) {
        if (options.screenshotDir.empty() || s.taken) return;
        s.taken = true;
        if (!SaveScreenshot(options.screenshotDir + "/" + s.name + ".png", w, h)) status = 1;
    };
    const double midTime = options.exitAfter > 0 ? options.exitAfter * 0.5 : 5.0;

    const double freq = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 benchStart = 0;
    const int warmup = std::min(10, options.benchmarkFrames / 10);
    double stepSeconds = 0, drawSeconds = 0, swapSeconds = 0;
    double gameTime = 0;
    double lastAutoClick = -10;
    int frames = 0;
    bool quit = false, first = true;
    auto pause = [&] {
        if (pauseMenu.paused()) return;
        mouse.CancelPress();
        pauseMenu.Pause();
        sound.SetPaused(true);
    };
    auto resume = [&] {
        if (!pauseMenu.paused()) return;
        pauseMenu.Resume();
        sound.SetPaused(false);
        last = SDL_GetPerformanceCounter();
    };
    auto choose = [&](PauseMenu::Choice c) {
        if (c == PauseMenu::Choice::Resume) resume();
        if (c == PauseMenu::Choice::Restart) {
            sound.SetPaused(false);
            pauseMenu.RestartLevel();
            last = SDL_GetPerformanceCounter();
        }
        if (c == PauseMenu::Choice::Quit) quit = true;
    };
    auto windowSize = [&] {
        int winW = width, winH = height;
        SDL_GetWindowSize(session.window, &winW, &winH);
        return Vec2(float(winW), float(winH));
    };

    while (true) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                quit = true;
            } else if (e.type == SDL_WINDOWEVENT) {
                Uint8 w = e.window.event;
                if (w == SDL_WINDOWEVENT_SIZE_CHANGED) sizeChanged();
                if (w == SDL_WINDOWEVENT_FOCUS_LOST) mouse.CancelPress();
                // Unattended runs ignore focus so that they repeat exactly.
                if (fixedStep) continue;
                // Coming back leaves the menu up: the player resumes when ready.
                if (w == SDL_WINDOWEVENT_FOCUS_LOST || w == SDL_WINDOWEVENT_MINIMIZED) pause();
            } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_ESCAPE || k == SDLK_p) {
                    if (pauseMenu.paused())
                        resume();
                    else
                        pause();
                } else if (k == SDLK_m) {
                    sound.ToggleMute();
                } else if (k == SDLK_F11) {
                    const bool full = SDL_GetWindowFlags(session.window) & SDL_WINDOW_FULLSCREEN;
                    SDL_SetWindowFullscreen(session.window,
                                            full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                } else if (pauseMenu.paused()) {
                    choose(pauseMenu.OnEvent(e, windowSize(), Vec2(float(dw), float(dh))));
                } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
                    if (UiButton* b = EnterButton(engine)) b->Click();
                }
            } else if (pauseMenu.paused()) {
                // The menu takes the clicks and touches; the game sees none while paused.
                choose(pauseMenu.OnEvent(e, windowSize(), Vec2(float(dw), float(dh))));
            } else if (!options.autoplay) {
                mouse.HandleEvent(e);
            }
        }

        sizeChanged();
        if (quit) {
            // One last picture of the final frame for a run that was closed by hand.
            if (!options.screenshotDir.empty() && !shots[2].taken) {
                renderer->Draw(engine, dw, dh);
                hud->Draw(engine, dw, dh);
                shoot(shots[2], dw, dh);
            }
            break;
        }
        if (pauseMenu.paused()) {
            // Time stands still; the picture is kept up for a window that is uncovered.
            renderer->Draw(engine, dw, dh);
            hud->Draw(engine, dw, dh);
            pauseMenu.Draw(*hud, dw, dh,
                           std::string("Esc/P: resume    M: sound ") +
                               (sound.muted() ? "off" : "on") + "    F11: full screen");
            shoot(shots[3], dw, dh);
            SDL_GL_SwapWindow(session.window);
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }

        Uint64 now = SDL_GetPerformanceCounter();
        float dt = fixedStep || first ? 1.0f / 60 : float(double(now - last) / freq);
        dt = std::clamp(dt, 0.0f, std::max(options.maxFrameTime, 0.001f));
        last = now;
        first = false;

        if (options.autoplay && gameTime - lastAutoClick > 1.5 && !autoplay.Runner()) {
            if (UiButton* b = bot::ButtonToPress(engine)) {
                b->Click();
                if (options.recorder) options.recorder->Note("pressed " + b->object().name());
                lastAutoClick = gameTime;
            }
        }

        Uint64 s0 = SDL_GetPerformanceCounter();
        engine.Step(dt);
        sound.EndFrame();
        if (options.afterFrame) options.afterFrame();
        if (options.overview && frames == 0) FrameLevelFromAbove(engine, float(dw) / float(dh));
        if (frames >= warmup) stepSeconds += double(SDL_GetPerformanceCounter() - s0) / freq;
        gameTime += dt;
        ++frames;
        if (frames == warmup) benchStart = SDL_GetPerformanceCounter();

        Uint64 d0 = SDL_GetPerformanceCounter();
        renderer->Draw(engine, dw, dh);
        if (!options.overview) hud->Draw(engine, dw, dh);
        Uint64 d1 = SDL_GetPerformanceCounter();
        if (frames > warmup) drawSeconds += double(d1 - d0) / freq;

        shoot(shots[0], dw, dh);
        bool done = (options.exitAfter > 0 && gameTime >= options.exitAfter - 1e-6) ||
                    (options.benchmarkFrames > 0 && frames >= options.benchmarkFrames);
        if (gameTime >= midTime || done) shoot(shots[1], dw, dh);
        if (done) shoot(shots[2], dw, dh);
        Uint64 w0 = SDL_GetPerformanceCounter();
        SDL_GL_SwapWindow(session.window);
        if (frames > warmup) swapSeconds += double(SDL_GetPerformanceCounter() - w0) / freq;

        if (!uncapped) {
            // Where the swap does not wait for the display (no vsync), wait here instead.
            double spent = double(SDL_GetPerformanceCounter() - now) / freq;
            double period = 1.0 / refresh;
            if (spent < period - 0.001) SDL_Delay(Uint32((period - spent) * 1000));
        }
        if (done) break;
    }

    if (options.benchmarkFrames > 0 && frames > warmup) {
        double seconds = double(SDL_GetPerformanceCounter() - benchStart) / freq;
        int measured = frames - warmup;
        std::printf(
            "benchmark: %d frames at %dx%d in %.2f s: %.1f frames per second "
            "(per frame: engine step %.2f ms, draw %.2f ms, swap %.2f ms; %d draw calls)\n",
            measured, dw, dh, seconds, measured / seconds, 1000 * stepSeconds / measured,
            1000 * drawSeconds / measured, 1000 * swapSeconds / measured, renderer->drawCalls());
    }

    engine.SetPointerInput(nullptr);  // the pointers here go with this call
    hud.reset();
    renderer.reset();
    return status;
}

}  // namespace gobble::desktop
