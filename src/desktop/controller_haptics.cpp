/*
 * Rumbles a game controller for a pop, starting SDL's controller subsystem on first need and
 * looking the controller up again at the time of the pop, so one plugged in later is found.
 */
#include "desktop/controller_haptics.h"

#include <SDL.h>

namespace gobble::desktop {

ControllerHaptics::~ControllerHaptics() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerHaptics::Init() {
    if (!started_) started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// Reuses the open handle while its controller is attached; otherwise closes it and takes the first
// one that opens, or null.
SDL_GameController* ControllerHaptics::Controller() {
    if (!started_) return nullptr;
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
    if (controller_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller_ = SDL_GameControllerOpen(i);
        if (controller_) break;
    }
    return controller_;
}

void ControllerHaptics::Pop() {
    Init();
    if (SDL_GameController* c = Controller()) SDL_GameControllerRumble(c, 0x5000, 0xA000, 40);
}

}  // namespace gobble::desktop
