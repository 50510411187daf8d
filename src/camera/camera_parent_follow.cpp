/*
 * Eases the rig toward its target's depth every frame, with operations that swap the target or
 * switch the component off when the level fails.
 */
#include "camera/camera_parent_follow.h"

namespace gobble {

void CameraParentFollow::Update(float dt) {
    const Transform* t = target.get();
    if (!t) return;
    const Vec3 own = transform().position();
    const Vec3 desired(own.x + offset.x, own.y + offset.y, t->position().z + offset.z);
    // Covers the fraction smoothSpeed * dt of the gap: at rate 5 and dt 0.02, a z gap of 10 closes
    // by 1.
    transform().SetPosition(math::Lerp(own, desired, smoothSpeed * dt));
}

void CameraParentFollow::ChangeCameraTarget(SceneObject* newTarget) {
    // Null keeps the present target, so the rig goes on following it.
    if (newTarget) target = &newTarget->transform();
}

void CameraParentFollow::LevelFailed() {
    SetEnabled(false);
}

void CameraParentFollow::Describe(TypeInfo<CameraParentFollow>& t) {
    t.Field("target", &CameraParentFollow::target, Required);
    t.Field("smoothSpeed", &CameraParentFollow::smoothSpeed);
    t.Field("offset", &CameraParentFollow::offset);
    t.Operation<&CameraParentFollow::ChangeCameraTarget>("ChangeCameraTarget");
    t.Operation<&CameraParentFollow::LevelFailed>("LevelFailed");
}

}  // namespace gobble
