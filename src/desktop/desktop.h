#pragma once
// The desktop player: an SDL2 window with an OpenGL renderer, the HUD, SDL input and haptics.
// Nothing here changes game state except through the engine's own doors: Step, the pointer
// service, UiButton::Click and the application pause/quit calls.
#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace gobble::desktop {

struct PlayOptions {
    int width = 540;  // window size in screen pixels (portrait by default)
    int height = 960;
    std::string title = "Gobble Run";
    // A built-in steering input instead of the mouse: it holds the pointer and drags toward the
    // nearest food ahead of the runner. Frame time is then fixed at 1/60 s so runs repeat, and
    // focus changes do not pause the game.
    bool autoplay = false;
    // When set, PNG screenshots "start.png", "mid.png" and "end.png" are written here.
    std::string screenshotDir;
    // When above 0, the player quits after this many seconds of game time.
    float exitAfter = 0;
    // When above 0, the player runs this many frames as fast as it can (no vsync), prints the
    // frames per second on stdout and quits.
    int benchmarkFrames = 0;
    // Longest frame time handed to the engine (a stall must not tunnel the runner).
    float maxFrameTime = 0.1f;
    // A picture of the whole level from above (desktop/overview.h) instead of the game's own
    // camera, without the HUD: for screenshots of the layout.
    bool overview = false;
    // Folder that UiImage sprite textures are relative to.
    std::string contentDir = "content";
};

// Opens the window and plays the engine's current scene until the window is closed (returns 0
// after engine.ApplicationQuit(); the caller saves the store) or the run limits of `options`
// are reached (also 0). Without a usable display it prints one line and returns 2; with a
// failure while running (a screenshot that cannot be written) it returns 1.
// The caller has set up the engine: services, scene loader, first scene loaded.
int Play(Engine& engine, const PlayOptions& options);

// Parses the player's own flags out of `args` (the words after "play"):
//   --size WxH  --autoplay  --screenshot DIR  --exit-after S  --benchmark-frames N
//   --content DIR  --demo-scene  --pile N  --overview
// Words it does not know are left in `rest` in order. False with `error` set on a bad value.
struct PlayCommand {
    PlayOptions options;
    bool demoScene = false;  // play the built-in test scene instead of the loaded one
    int pile = 0;            // items piled on the demo runner's head from the start
};
bool ParsePlayArgs(const std::vector<std::string>& args, PlayCommand& out,
                   std::vector<std::string>& rest, std::string& error);

// `gobble play` after the caller's own flags: parses `args` as above (an unknown word is a
// usage error, exit 2), builds the demo scene when asked, and plays.
int RunPlayCommand(Engine& engine, const std::vector<std::string>& args);

}  // namespace gobble::desktop
