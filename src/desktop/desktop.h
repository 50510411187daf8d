#pragma once
#include <functional>
// The desktop player: an SDL2 window with an OpenGL renderer, the HUD, SDL input and haptics.
// Nothing here changes game state except through the engine's own doors: Step, the pointer
// service, UiButton::Click, the application pause/quit calls and the pause menu's restart (the
// level's own ReplayLevel).
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/scene/engine.h"

namespace gobble::desktop {

class PointerRecorder;
class Settings;

struct PlayOptions {
    int width = 540;  // window size in screen pixels (portrait by default)
    int height = 960;
    // A window of width x height even when the player's settings remember full screen (a size
    // asked for on the command line); the remembered choice is kept for the next launch.
    bool windowed = false;
    std::string title = "Gobble Run";
    // A built-in steering input instead of the mouse: it holds the pointer and drags toward the
    // nearest food ahead of the runner. Each drawn frame then runs one game step of 1/60 s,
    // however long it took, so runs repeat, and focus changes do not pause the game.
    bool autoplay = false;
    // When set, PNG screenshots "start.png", "mid.png" and "end.png" are written here.
    std::string screenshotDir;
    // Game times in seconds for one more picture each in screenshotDir ("at-T.png").
    std::vector<float> screenshotTimes;
    // When above 0, the player quits after this many seconds of game time.
    float exitAfter = 0;
    // When above 0, the player runs this many frames as fast as it can (no vsync), one game
    // step each, prints the frames per second on stdout and quits.
    int benchmarkFrames = 0;
    // Frames a second the drawing is held to (a laptop on battery); 0: the display's rate.
    // The game steps 1/60 s whatever the drawing's rate.
    int maxFps = 0;
    // The player's own settings (sound, volumes, full screen, frame cap), read and kept in the
    // config folder; none: the defaults, not kept.
    Settings* settings = nullptr;
    bool mute = false;     // silent this launch
    bool verbose = false;  // the no-audio-device note on stderr, the effect log on stdout
    // A picture of the whole level from above (desktop/overview.h) instead of the game's own
    // camera, without the HUD: for screenshots of the layout.
    bool overview = false;
    // Folder that UiImage sprite textures are relative to.
    std::string contentDir = "content";
    // When set (`--record`), the steering pointer goes through it to the engine, sampled at
    // every game step, so that the recording replays headless step for step
    // (pointer_recorder.h).
    PointerRecorder* recorder = nullptr;
    // Called after each game step, for observers that follow the run step by step (the
    // recording's outcome watch, the trace).
    std::function<void()> afterStep;
    // When set (`--watch`), contentDir is watched and, between frames, once a change there has
    // settled, this checks the content and reloads the level from its start, returning the
    // problems when it does not (desktop/content_watch.h). They are shown in the window while
    // the last good level plays on.
    std::function<std::vector<content::Problem>()> reloadContent;
};

// What Play returns when there is no display to open a window on (no DISPLAY, only a
// windowless video driver, no OpenGL 3.3 context): scripts fall back to a headless run on it.
inline constexpr int kNoDisplayExit = 3;

// Opens the window and plays the engine's current scene until the window is closed or the run
// limits of `options` are reached; returns 0. The application quit (its bookkeeping and the last
// save) is the caller's, once per launch. Without a usable display it prints one line and
// returns kNoDisplayExit; with a failure while running (a screenshot that cannot be written, a
// renderer that cannot start) it returns 1.
// The caller has set up the engine: services, scene loader, first scene loaded.
int Play(Engine& engine, const PlayOptions& options);

}  // namespace gobble::desktop
