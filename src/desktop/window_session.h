#pragma once
// The desktop window and its OpenGL 3.3 core context, with SDL's video, fonts and images
// started for them and released in reverse order. Opening it first checks that there is a
// display anyone would see.
#include <string>

#include "platform/math.h"

struct SDL_Window;

namespace gobble::desktop {
class Settings;
}

namespace gobble::desktop {

class WindowSession {
  public:
    WindowSession() = default;
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;
    ~WindowSession();

    // Opens a resizable window of `width` x `height` screen pixels, or full screen when the
    // player's `settings` say so and `windowed` is not asked (F11 then changes them). Returns 0,
    // or kNoDisplayExit (desktop.h) with one line on stderr saying why there is no usable
    // display.
    int Open(const std::string& title, int width, int height, Settings* settings = nullptr,
             bool windowed = false);

    // Whether buffer swaps wait for the display's refresh (adaptive where the driver has it).
    void SetSwapWaits(bool waits);
    // The display's refresh rate in Hz (60 when it does not say).
    int refreshRate() const;
    Vec2 windowSize() const;    // in screen points
    Vec2 drawableSize() const;  // in pixels
    // The picture the window shows in the task bar and the window list: `png`, a file of the
    // content (textures/window-icon.png). Without it the window keeps the desktop's default.
    void SetIcon(const std::string& png);
    // Full screen or back, remembered in the settings it was opened with.
    void ToggleFullScreen();
    bool fullScreen() const;
    void Swap();

  private:
    bool sdl_ = false, ttf_ = false, img_ = false;
    int width_ = 0, height_ = 0;
    SDL_Window* window_ = nullptr;
    Settings* settings_ = nullptr;
    void* gl_ = nullptr;  // SDL_GLContext
};

}  // namespace gobble::desktop
