#pragma once
// The camera rig.
#include "camera/camera_follow.h"
#include "camera/camera_parent_follow.h"
#include "platform/scene/registry.h"

namespace gobble {

// Registers CameraFollow and CameraParentFollow.
void RegisterCameraTypes(Registry& r);

}  // namespace gobble
