#include <cstdio>
#include <cstring>

#include "game_types.h"

int main(int argc, char** argv) {
    gobble::RegisterGameTypes();
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("gobble %s\n", GOBBLE_VERSION);
        return 0;
    }
    std::printf("gobble: nothing to run yet\n");
    return 0;
}
