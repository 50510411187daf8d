#include "app/app.h"

#include <cstdio>

#include "app/simulate.h"
#include "game_types.h"

namespace gobble::app {

int Run(const Options& o) {
    RegisterGameTypes();
    switch (o.command) {
        case Command::Help:
            std::fputs(HelpText(o.helpFor).c_str(), stdout);
            return 0;
        case Command::Version:
            std::printf("gobble %s\n", GOBBLE_VERSION);
            return 0;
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
