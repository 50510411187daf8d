#pragma once
#include "platform/scene/scene.h"

namespace gobble {

// The camera rig: keeps pace with its target along z, smoothed at one rate on all axes. Its
// own x and y move only by `offset`.x and `offset`.y times that rate's fraction every frame,
// so a rig with zero x and y offsets holds its height and side.
class CameraParentFollow : public Component {
  public:
    Ref<Transform> target;  // the runner; the pile's top item from the finish on
    float smoothSpeed = 0;  // follow rate per second
    Vec3 offset{0, 0, 0};

    void Update(float dt) override;

    void ChangeCameraTarget(SceneObject* newTarget);
    void LevelFailed();

    static void Describe(TypeInfo<CameraParentFollow>& t);
};

}  // namespace gobble
