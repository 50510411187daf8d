/*
 * Stamps the world pose of the listed meshes and cameras with the engine's step count, then mixes
 * that pose with the current one at draw time. KeepDrawnPoses has to run before the step. A stamp
 * that is not exactly one step old makes both blending functions return the current pose.
 */
#include "platform/render/drawn_pose.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/draw_registry.h"
#include "platform/render/render.h"

namespace gobble {
namespace {

void Keep(DrawnPose& pose, const Transform& t, uint64_t step) {
    pose.position = t.position();
    pose.rotation = t.rotation();
    pose.scale = t.lossyScale();
    pose.step = step;
}

// With the engine at step 8, only a pose stamped 7 blends. The test for step 0 matters because 0 -
// 1 wraps to the stamp of a pose never kept, which would then match.
bool Blends(const DrawnPose& kept, uint64_t engineStep, float blend) {
    return blend < 1 && engineStep > 0 && kept.step == engineStep - 1;
}

}  // namespace

void KeepDrawnPoses(const Engine& engine) {
    const uint64_t step = engine.frameCount();
    for (MeshRenderer* mesh : Drawn<MeshRenderer>(engine))
        Keep(mesh->drawnPose, mesh->transform(), step);
    for (Camera* camera : Drawn<Camera>(engine)) Keep(camera->drawnPose, camera->transform(), step);
}

Mat4 BlendedWorld(const Transform& t, const DrawnPose& kept, uint64_t engineStep, float blend) {
    if (!Blends(kept, engineStep, blend)) return t.localToWorld();
    // Most of a scene stands still: drawn exactly as it is.
    if (kept.position == t.position() && kept.rotation == t.rotation() &&
        kept.scale == t.lossyScale())
        return t.localToWorld();
    // Blends has ruled out 1 and above, so only negatives need clamping. Kept x 2, current x 4 and
    // blend 0.25 give 2.5.
    const float b = std::max(blend, 0.0f);
    const Vec3 position = glm::mix(kept.position, t.position(), b);
    const Quat rotation = glm::slerp(kept.rotation, t.rotation(), b);
    const Vec3 scale = glm::mix(kept.scale, t.lossyScale(), b);
    return glm::scale(glm::translate(Mat4(1), position) * glm::mat4_cast(rotation), scale);
}

void BlendedPose(const Transform& t, const DrawnPose& kept, uint64_t engineStep, float blend,
                 Vec3& position, Quat& rotation) {
    // Set first, so that the early return leaves the current pose in the outputs.
    position = t.position();
    rotation = t.rotation();
    if (!Blends(kept, engineStep, blend)) return;
    const float b = std::max(blend, 0.0f);
    position = glm::mix(kept.position, position, b);
    rotation = glm::slerp(kept.rotation, rotation, b);
}

}  // namespace gobble
