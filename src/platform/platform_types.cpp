/*
 * Registers the drawing and physics kinds and then Sprite in the global registry, once per process
 * even when several threads call it.
 */
#include "platform/platform_types.h"

#include <mutex>

#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/registry.h"

namespace gobble {

void RegisterPlatformTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        Registry& r = Registry::Global();
        RegisterRenderTypes(r);
        RegisterPhysicsTypes(r);
        r.RegisterAsset<Sprite>("Sprite");
    });
}

}  // namespace gobble
