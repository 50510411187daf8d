/*
 * Checks which scaled cubes a frustum keeps, once for a perspective camera and once for a light's
 * box. The cases sit close to the planes, where a test of the centre alone would go wrong.
 */
#include "desktop/culling.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace gobble::desktop {
namespace {

// A camera at the origin looking along +z (left-handed, as the game's), 60 degrees, square.
Mat4 ViewProj() {
    Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 100.0f);
    Mat4 view = glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    return proj * view;
}

// The scale applies before the move, so size never shifts the position.
Mat4 At(Vec3 position, float size = 1) {
    return glm::scale(glm::translate(Mat4(1), position), Vec3(size));
}

TEST(Frustum, KeepsWhatCouldShowAndDropsWhatCannot) {
    const Frustum f(ViewProj());
    struct Case {
        const char* what;
        Mat4 model;
        bool seen;
    };
    // At z = 10 the view reaches x = 10 * tan 30° = 5.77. The cube of size 2 at x = 7 starts at 6,
    // yet its far corner at z = 11 is inside, where the limit is 6.35.
    const Case cases[] = {
        {"straight ahead", At({0, 0, 10}), true},
        {"behind the camera", At({0, 0, -10}), false},
        {"beyond the far plane", At({0, 0, 120}), false},
        {"far to the side", At({40, 0, 10}), false},
        {"centre outside, edge reaching in", At({7, 0, 10}, 2.0f), true},
        {"just past the side edge", At({7.5f, 0, 10}, 0.5f), false},
        {"straddling the near plane", At({0, 0, 0.2f}, 0.5f), true},
        {"a long thin item pointing in", glm::scale(At({0, 8, 10}), Vec3(0.1f, 5, 0.1f)), true},
    };
    for (const Case& c : cases) EXPECT_EQ(f.Sees(c.model), c.seen) << c.what;
}

TEST(Frustum, AnOrthographicLightBoxCullsOutsideItsExtent) {
    // Looking straight down, so z serves as up.
    const Frustum f(glm::orthoLH_NO(-30.0f, 30.0f, -30.0f, 30.0f, 1.0f, 250.0f) *
                    glm::lookAtLH(Vec3(0, 100, 0), Vec3(0), Vec3(0, 0, 1)));
    EXPECT_TRUE(f.Sees(At({10, 0, 10})));
    EXPECT_TRUE(f.Sees(At({30.5f, 0, 0})));  // its cube still reaches in
    EXPECT_FALSE(f.Sees(At({35, 0, 0})));
    EXPECT_FALSE(f.Sees(At({0, 0, -40})));
}

}  // namespace
}  // namespace gobble::desktop
