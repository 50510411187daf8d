#include "app/app.h"

#include <cstdio>

#include "app/launch.h"
#include "app/simulate.h"
#ifdef GOBBLE_HAS_DESKTOP
#include "desktop/controller_haptics.h"
#include "desktop/desktop.h"
#endif
#include "game_types.h"

namespace gobble::app {

namespace {

int Play(const Options& o) {
#ifdef GOBBLE_HAS_DESKTOP
    desktop::PlayCommand cmd;
    std::vector<std::string> rest;
    std::string error;
    if (!desktop::ParsePlayArgs(o.playArgs, cmd, rest, error) || !rest.empty()) {
        std::fprintf(stderr, "gobble play: %s\n(see 'gobble play --help')\n",
                     rest.empty() ? error.c_str() : ("unknown option " + rest.front()).c_str());
        return 2;
    }
    desktop::ControllerHaptics haptics;
    if (cmd.demoScene) {
        Services services;
        services.haptics = &haptics;
        Engine engine(services, o.seed);
        return desktop::RunPlayCommand(engine, o.playArgs);
    }
    cmd.options.contentDir = FindContent(o).string();
    Launch launch;
    if (int code = launch.Prepare(o, nullptr, &haptics); code != 0) return code;
    if (!launch.Start(o.scene)) return 2;
    int code = desktop::Play(launch.engine(), cmd.options);
    if (launch.engine().frameCount() == 0) {
        launch.Abandon();  // no frame ran: this was no session
    } else {
        launch.Quit();
    }
    return code;
#else
    std::fputs("gobble: this build has no desktop player; try 'gobble simulate'\n", stderr);
    return 2;
#endif
}

}  // namespace

int Run(const Options& o) {
    RegisterGameTypes();
    switch (o.command) {
        case Command::Help:
            std::fputs(HelpText(o.helpFor).c_str(), stdout);
            return 0;
        case Command::Version:
            std::printf("gobble %s\n", GOBBLE_VERSION);
            return 0;
        case Command::Play:
            return Play(o);
        case Command::Simulate:
            return Simulate(o);
        case Command::Validate:
            return Validate(o);
        default:
            std::fputs("gobble: this command is not built yet\n", stderr);
            return 1;
    }
}

}  // namespace gobble::app
