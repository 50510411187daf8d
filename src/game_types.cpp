#include "game_types.h"

#include <mutex>

#include "camera/camera.h"
#include "channels/listeners.h"
#include "collecting/collecting.h"
#include "hazards/hazards.h"
#include "hud/hud.h"
#include "level/level.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "runner/runner.h"
#include "stack_loss/stack_loss.h"

namespace gobble {

void RegisterGameTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        Registry& r = Registry::Global();
        RegisterChannelTypes(r);
        RegisterRenderTypes(r);
        RegisterPhysicsTypes(r);
        RegisterRunnerTypes(r);
        RegisterCollectingTypes(r);
        RegisterStackLossTypes(r);
        RegisterHazardTypes(r);
        RegisterHudTypes(r);
        RegisterLevelTypes(r);
        RegisterCameraTypes(r);
    });
}

}  // namespace gobble
