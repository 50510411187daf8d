#include "desktop/overview.h"

#include <algorithm>
#include <cmath>

#include "channels/tags.h"
#include "platform/math.h"
#include "platform/render/render.h"

namespace gobble::desktop {

namespace {
// Tags of what a level is made of; the finale stands beyond the finish line.
constexpr const char* kLevelTags[] = {
    tags::kPlayer,    tags::kCollectibles,    tags::kFinishLine,   tags::kSBend,
    tags::kObstacles, tags::kBottomObstacles, tags::kStealingHands};
constexpr float kMargin = 6;
constexpr float kBeyondFinish = 30;
constexpr float kFieldOfView = 8;  // narrow: nearly an orthographic view
}  // namespace

void FrameLevelFromAbove(Engine& engine, float aspect) {
    float x0 = -8, x1 = 8, z0 = 0, z1 = 0;
    bool any = false;
    for (const auto& o : engine.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        if (auto* cam = o->GetComponent<Camera>()) cam->SetEnabled(false);
        bool part = std::any_of(std::begin(kLevelTags), std::end(kLevelTags),
                                [&](const char* tag) { return o->CompareTag(tag); });
        if (!part) continue;
        Vec3 p = o->transform().position();
        float far = o->CompareTag(tags::kFinishLine) ? p.z + kBeyondFinish : p.z;
        x0 = std::min(x0, p.x - kMargin);
        x1 = std::max(x1, p.x + kMargin);
        z0 = any ? std::min(z0, p.z) : p.z;
        z1 = any ? std::max(z1, far) : far;
        any = true;
    }
    z0 -= kMargin;
    z1 += kMargin;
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
