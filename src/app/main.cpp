#include <cstdio>
#include <cstring>

#include "game_types.h"
#ifdef GOBBLE_HAS_DESKTOP
#include "desktop/controller_haptics.h"
#include "desktop/desktop.h"
#endif

int main(int argc, char** argv) {
    gobble::RegisterGameTypes();
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("gobble %s\n", GOBBLE_VERSION);
        return 0;
    }
#ifdef GOBBLE_HAS_DESKTOP
    if (argc > 1 && std::strcmp(argv[1], "play") == 0) {
        gobble::desktop::ControllerHaptics haptics;
        gobble::Services services;
        services.haptics = &haptics;
        gobble::Engine engine(services);
        return gobble::desktop::RunPlayCommand(engine, {argv + 2, argv + argc});
    }
#endif
    std::printf("gobble: nothing to run yet\n");
    return 0;
}
