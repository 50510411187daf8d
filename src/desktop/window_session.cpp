/*
 * Brings up SDL video, fonts, images, a window and its OpenGL context in that order, noting each
 * step as it is done so that the destructor can undo a session that stopped halfway. The other
 * methods work on that window and context, so Open must have returned 0 before they are called.
 * The full-screen choice is read from the settings on opening and written back on each toggle.
 */
#include "desktop/window_session.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/player_settings.h"

namespace gobble::desktop {
namespace {

// The one line a player without a display reads: why, and what runs without one.
int NoDisplayBecause(const std::string& why) {
    std::fprintf(stderr,
                 "gobble: no display to open a window on (%s); 'gobble simulate' plays the game "
                 "headless\n",
                 why.c_str());
    return kNoDisplayExit;
}

// Call it straight after the failing call, since it reports SDL's latest error.
int NoDisplay(const char* what) {
    return NoDisplayBecause(std::string(what) + ": " + SDL_GetError());
}

// A variable that is set but empty counts as not set.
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

WindowSession::~WindowSession() {
    // The context goes before its window, and the window before the video subsystem that owns
    // both.
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (img_) IMG_Quit();
    if (ttf_) TTF_Quit();
    if (sdl_) {
        // SDL counts the starts of a subsystem, so this gives back only the session's own. If
        // audio is still running the mask below is not zero and SDL_Quit, which would end it too,
        // is not called.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Nobody else uses SDL (no controller haptics): release the rest of it too.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

int WindowSession::Open(const std::string& title, int width, int height, Settings* settings,
                        bool windowed) {
    // Kept for ToggleFullScreen, so the settings must outlive the session.
    settings_ = settings;
    if (!DisplayAvailable()) {
        return NoDisplayBecause("neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
#if defined(__linux__) || defined(__FreeBSD__)
    // Try only the kind of display there is: probing the other one prints its own complaints.
    if (!EnvSet("SDL_VIDEODRIVER")) {
        // With both variables set no hint is given and SDL chooses for itself.
        if (EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (!EnvSet("DISPLAY") && EnvSet("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return NoDisplay("video");
    sdl_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // DisplayAvailable looks only at variables; this looks at the driver SDL really started.
    if (!EnvSet("SDL_VIDEODRIVER") && driver &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        return NoDisplayBecause(std::string("only the ") + driver + " video driver");
    }
    if (TTF_Init() != 0) return NoDisplay("fonts");
    ttf_ = true;
    IMG_Init(IMG_INIT_PNG);
    img_ = true;

    // The attributes must be set before the window is created, because SDL uses them for both the
    // window and the context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    width_ = width;
    height_ = height;
    // `windowed` overrides a stored full-screen choice without changing it. With high DPI allowed,
    // a window 1280 points wide may have 2560 pixels to draw on.
    window_ = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
            (settings && settings->fullScreen() && !windowed ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window_) return NoDisplay("window");
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) return NoDisplay("OpenGL 3.3 core context");
    return 0;
}

void WindowSession::SetSwapWaits(bool waits) {
    if (!waits) {
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(-1) != 0) {
        // Adaptive sync (-1) lets a late frame swap at once; where it is not supported SDL returns
        // an error and plain waiting for the refresh takes over.
        SDL_GL_SetSwapInterval(1);
    }
}

int WindowSession::refreshRate() const {
    SDL_DisplayMode mode;
    // SDL gives a rate of 0 when it is unspecified, so success alone is not enough.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
        mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

Vec2 WindowSession::windowSize() const {
    int w = width_, h = height_;
    SDL_GetWindowSize(window_, &w, &h);
    return Vec2(float(w), float(h));
}

Vec2 WindowSession::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vec2(float(w), float(h));
}

void WindowSession::SetIcon(const std::string& png) {
    SDL_Surface* icon = IMG_Load(png.c_str());
    if (!icon) {
        std::fprintf(stderr, "gobble: %s: no window icon (%s)\n", png.c_str(), IMG_GetError());
        return;
    }
    // SDL keeps its own copy of the pixels, so the surface can be freed right after.
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

bool WindowSession::fullScreen() const {
    // The desktop full-screen flag contains this bit, so the test covers both kinds of full
    // screen.
    return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
}

void WindowSession::ToggleFullScreen() {
    const bool full = fullScreen();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Asks the window again instead of storing !full, so a switch that failed is not remembered as
    // done.
    if (settings_) settings_->SetFullScreen(fullScreen());
}

void WindowSession::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace gobble::desktop
