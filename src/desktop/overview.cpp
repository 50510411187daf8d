#include "desktop/overview.h"

#include <algorithm>
#include <cmath>

#include "level/level_extent.h"
#include "platform/math.h"
#include "platform/render/render.h"

namespace gobble::desktop {

namespace {
constexpr float kFieldOfView = 8;  // narrow: nearly an orthographic view
}  // namespace

void FrameLevelFromAbove(Engine& engine, float aspect) {
    for (const auto& o : engine.objects())
        if (!o->destroyPending() && o->activeInHierarchy())
            if (auto* cam = o->GetComponent<Camera>()) cam->SetEnabled(false);
    const LevelExtent e = MeasureLevel(engine);
    const float x0 = e.x0, x1 = e.x1, z0 = e.z0, z1 = e.z1;
    // The height at which the narrow view takes in the whole length and width.
    const float halfTan = std::tan(kFieldOfView * 0.5f * math::kDegToRad);
    const float needed = std::max(z1 - z0, (x1 - x0) / std::max(aspect, 0.01f));
    const float height = needed * 0.5f / halfTan;

    SceneObject& o = engine.CreateObject("OverviewCamera");
    o.transform().SetPosition(Vec3((x0 + x1) * 0.5f, height, (z0 + z1) * 0.5f));
    o.transform().SetRotation(math::Euler(Vec3(90, 0, 0)));
    Camera& cam = o.AddComponent<Camera>();
    cam.fieldOfView = kFieldOfView;
    cam.nearClip = height * 0.5f;
    // Far enough that the renderer's distance haze (from 0.3 of the far clip on) stays off.
    cam.farClip = height * 3.5f;
}

}  // namespace gobble::desktop
