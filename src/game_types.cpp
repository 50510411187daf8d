/*
 * Fills the global registry with the game's types by calling each subsystem's register function in
 * turn. Later calls do nothing, and std::call_once makes a concurrent caller wait until the first
 * has finished.
 */
#include "game_types.h"

#include <mutex>

#include "camera/camera.h"
#include "channels/listeners.h"
#include "collecting/collecting.h"
#include "hazards/hazards.h"
#include "hud/hud.h"
#include "level/level.h"
#include "pile/pile.h"
#include "platform/platform_types.h"
#include "runner/runner.h"
#include "stack_loss/stack_loss.h"

namespace gobble {

void RegisterGameTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterPlatformTypes();
        Registry& r = Registry::Global();
        RegisterChannelTypes(r);
        RegisterPileTypes(r);
        RegisterCollectingTypes(r);
        RegisterStackLossTypes(r);
        RegisterRunnerTypes(r);
        RegisterHazardTypes(r);
        RegisterHudTypes(r);
        RegisterLevelTypes(r);
        RegisterCameraTypes(r);
    });
}

}  // namespace gobble
