#include "desktop/overview.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math.h"
#include "platform/render/render.h"

namespace gobble::desktop {
namespace {

// The overview camera looks straight down, the run's direction up the picture, and takes in
// the runner, the food and the finale beyond the finish; the scene's camera no longer draws.
TEST(Overview, FramesTheWholeLevelFromAbove) {
    Engine engine;
    Camera& game = engine.CreateObject("GameCamera").AddComponent<Camera>();
    auto placed = [&](const char* tag, Vec3 at) {
        SceneObject& o = engine.CreateObject(tag);
        o.SetTag(tag);
        o.transform().SetPosition(at);
    };
    placed("Player", Vec3(0, 0.5f, 0));
    placed("Collectibles", Vec3(-4, 0.45f, 60));
    placed("FinishLine", Vec3(2, 1, 200));
    const float aspect = 0.125f;
    FrameLevelFromAbove(engine, aspect);

    EXPECT_FALSE(game.enabled());
    SceneObject* o = engine.Find("OverviewCamera");
    ASSERT_NE(o, nullptr);
    const Camera* cam = o->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    const Transform& t = o->transform();
    EXPECT_NEAR(glm::length(t.forward() - Vec3(0, -1, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(t.up() - Vec3(0, 0, 1)), 0, 1e-4f);

    // Every point of the level, from the runner to the finale, lies inside the view.
    const float halfTan = std::tan(cam->fieldOfView * 0.5f * math::kDegToRad);
    for (Vec3 p : {Vec3(0, 0, -3), Vec3(-4, 0, 60), Vec3(2, 0, 225)}) {
        Vec3 d = p - t.position();
        float depth = -d.y;
        EXPECT_GT(depth, cam->nearClip);
        EXPECT_LT(depth, cam->farClip);
        EXPECT_LE(std::abs(d.z), depth * halfTan) << p.z;
        EXPECT_LE(std::abs(d.x), depth * halfTan * aspect) << p.x;
    }
}

}  // namespace
}  // namespace gobble::desktop
