/*
 * Runs the command named in the parsed options and hands back the process exit code. Run registers
 * the game types before it picks a command, so the commands start with them in place. Play, in a
 * desktop build, sets up the launch in steps that can each end it early with a code, then hands
 * the engine to the player loop. After the loop it stops the recording, quits the launch and
 * writes the results.
 */
#include "app/app.h"

#include <cstdio>

#include "app/launch.h"
#include "app/record.h"
#include "app/report.h"
#include "app/simulate.h"
#include "app/trace.h"
#ifdef GOBBLE_HAS_DESKTOP
#include "desktop/controller_haptics.h"
#include "desktop/desktop.h"
#include "desktop/player_settings.h"
#endif
#include "game_types.h"
#include "platform/heap.h"

namespace gobble::app {

namespace {

int Play(const Options& o) {
#ifdef GOBBLE_HAS_DESKTOP
    KeepFreedMemoryForNextFrames();
    // The player's code is returned unchanged below, so the two constants must match; a mismatch
    // stops the build.
    static_assert(desktop::kNoDisplayExit == kExitNoDisplay);
    desktop::PlayOptions player;
    player.width = o.play.width;
    player.height = o.play.height;
    player.windowed = o.play.sizeGiven;
    player.autoplay = o.play.autoplay;
    player.screenshotDir = o.play.screenshotDir;
    player.screenshotTimes = o.play.screenshotTimes;
    player.exitAfter = o.play.exitAfter;
    player.benchmarkFrames = o.play.benchmarkFrames;
    player.overview = o.play.overview;
    player.contentDir = FindContent(o).string();
    player.mute = o.play.mute;
    player.verbose = o.play.verbose;
    desktop::ControllerHaptics haptics;
    Recording recording;  // both outlive the engine, which they listen to
    TraceFile trace;
    if (!trace.Open(o.traceFile)) return kExitUsage;
    Launch launch;
    trace.Tap(launch);
    if (int code = launch.Prepare(o, nullptr, &haptics); code != 0) return code;
    if (!recording.Open(o, launch.engine())) return kExitUsage;
    player.recorder = recording.recorder();
    // With neither a recorder nor a trace, the player gets no callback. The lambda holds
    // references to locals, which stay alive through the player call.
    if (player.recorder || trace.on())
        player.afterStep = [&] {
            if (player.recorder) recording.AfterFrame(launch.engine());
            trace.EndStep();
        };
    trace.Attach(launch.engine());
    if (!launch.Start(o.scene)) return kExitUsage;
    trace.AfterLoad();
    // The player's settings, in the config folder (the old file in the data folder read once).
    // A --max-fps given is remembered; without one the remembered cap holds.
    desktop::SettingsFile settings(desktop::SettingsDir(), launch.dataDir());
    // Set before reading: with 144 remembered and 60 given, this run gets 60, where the other
    // order would still give 144.
    if (o.play.maxFps) settings.SetMaxFps(*o.play.maxFps);
    player.maxFps = settings.maxFps();
    player.settings = &settings;
    if (o.play.watch) player.reloadContent = [&launch] { return launch.ReloadContent(); };
    int code = desktop::Play(launch.engine(), player);
    recording.Stop(launch.engine());
    launch.Quit();  // the one quit of this launch (none if no frame ran)
    // Finish and Write stand first in their conditions so that they run even after a failed run.
    // Their failure replaces only kExitOk: an earlier error code is kept.
    if (!trace.Finish() && code == kExitOk) code = kExitFailure;
    if (!recording.Write(launch.engine()) && code == kExitOk) code = kExitFailure;
    return code;
#else
    std::fputs("gobble: this build has no desktop player; try 'gobble simulate'\n", stderr);
    return kExitUsage;
#endif
}

}  // namespace

int Run(const Options& o) {
    RegisterGameTypes();
    switch (o.command) {
        case Command::Help:
            std::fputs(o.helpText.c_str(), stdout);
            return kExitOk;
        case Command::Version:
            std::printf("gobble %s\n", GOBBLE_VERSION);
            return kExitOk;
        case Command::Play:
            return Play(o);
        case Command::Simulate:
            return Simulate(o);
        case Command::Validate:
            return Validate(o);
        case Command::Report:
            return Report(o);
        default:
            std::fputs("gobble: this command is not built yet\n", stderr);
            return kExitFailure;
    }
}

}  // namespace gobble::app
