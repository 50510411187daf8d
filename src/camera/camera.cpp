/*
 * Makes both camera components known to a registry by name.
 */
#include "camera/camera.h"

namespace gobble {

void RegisterCameraTypes(Registry& r) {
    r.Register<CameraFollow>("CameraFollow");
    r.Register<CameraParentFollow>("CameraParentFollow");
}

}  // namespace gobble
