#include "desktop/culling.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <random>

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

TEST(DetailChooser, FollowsThePixelsTheMeshSpans) {
    // 960 pixels high at 60 degrees: a unit at distance d spans about 831 / d pixels.
    const DetailChooser detail(Vec3(0), 60, 960);
    struct Case {
        const char* what;
        Mat4 model;
        Vec3 span;
        int level;
    };
    const Case cases[] = {
        {"a unit box close by", At({0, 0, 10}), Vec3(1), 0},
        {"the same box far off", At({0, 0, 40}), Vec3(1), 1},
        {"a food item on a far pile", At({0, 0, 60}, 0.7f), Vec3(1), 2},
        {"a seed on it", At({0, 0, 60}, 0.09f), Vec3(1), 3},
        {"a grain under a pixel there", At({0, 0, 60}, 0.05f), Vec3(1), DetailChooser::kUnseen},
        {"the same grain close by", At({0, 0, 5}, 0.05f), Vec3(1), 2},
        // A disc is flat: a size of 1 in y, as a level file may give it, does not widen it.
        {"a small flat disc sized 1 in y", glm::scale(At({0, 0, 20}), Vec3(0.08f, 1, 0.08f)),
         Vec3(1, 0, 1), 3},
        {"the same sizes on a box", glm::scale(At({0, 0, 20}), Vec3(0.08f, 1, 0.08f)), Vec3(1), 0},
        // A blended mesh's model is its pose alone: its vertices' reach sets its size.
        {"a blended face part", At({0, 0, 40}), Vec3(0.1f, 0.08f, 0.05f), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(detail.Level(c.model, c.span), c.level) << c.what;
}

TEST(DetailChooser, InAnOrthographicViewSizeAloneCounts) {
    // A shadow map of 1024 texels over 60 units: about 17 texels a unit, near or far.
    const DetailChooser inMap = DetailChooser::Orthographic(1024.0f / 60.0f);
    struct Case {
        const char* what;
        Mat4 model;
        int level;
    };
    const Case cases[] = {
        {"a prop three units wide", At({0, 0, 0}, 3), 0},
        {"a food item", At({0, 0, 0}, 0.65f), 2},
        {"the same item far off", At({0, 0, 200}, 0.65f), 2},
        {"a stem", At({0, 0, 0}, 0.12f), 3},
        {"a seed under a texel", At({0, 0, 0}, 0.05f), DetailChooser::kUnseen},
    };
    for (const Case& c : cases) EXPECT_EQ(inMap.Level(c.model), c.level) << c.what;
}

// A light straight above, its box 60 units across: a unit of the world is 64/60 cells.
Mat4 LightAbove() {
    return glm::orthoLH_NO(-30.0f, 30.0f, -30.0f, 30.0f, 1.0f, 250.0f) *
           glm::lookAtLH(Vec3(0, 100, 0), Vec3(0), Vec3(0, 0, 1));
}

// The cell a point of the world falls in, seen from `light`.
glm::ivec2 CellOf(const Mat4& light, Vec3 world) {
    const Vec4 p = light * Vec4(world, 1);
    return glm::ivec2(glm::floor((Vec2(p) * 0.5f + 0.5f) * float(CasterCells::kSide)));
}

int CoveredCount(const CasterCells& cells) {
    int n = 0;
    for (int y = 0; y < CasterCells::kSide; ++y)
        for (int x = 0; x < CasterCells::kSide; ++x) n += cells.Covered(x, y);
    return n;
}

TEST(CasterCells, CoverWhatACasterShadesAndNoMore) {
    const Mat4 light = LightAbove();
    const Vec3 lo(-0.5f), hi(0.5f);
    struct Case {
        const char* what;
        Mat4 model;
        int covered;  // cells
    };
    const Case cases[] = {
        // One unit inside one cell (the centre cell starts at the origin).
        {"a small box inside one cell", At({0.45f, 0, 0.45f}, 0.5f), 1},
        {"a box across a cell's corner", At({0, 0, 0}, 0.5f), 4},
        {"a long box along the light's x", glm::scale(At({0.45f, 0, 0.45f}), Vec3(9, 1, 0.5f)), 11},
        {"wholly off the map", At({40, 0, 0}), 0},
        {"reaching onto the map's edge", At({30.2f, 0, 0}), 2},
    };
    for (const Case& c : cases) {
        CasterCells cells;
        cells.Clear();
        cells.Mark(light * c.model, lo, hi, 0.0f);
        EXPECT_EQ(CoveredCount(cells), c.covered) << c.what;
        int x0, y0, x1, y1;
        EXPECT_EQ(cells.Bounds(x0, y0, x1, y1), c.covered > 0) << c.what;
    }
}

TEST(CasterCells, EveryPointOfACasterAndItsMarginIsCovered) {
    // Random boxes, turned every way: every point of a box, moved by up to the margin, lies in
    // a covered cell, and the bounds hold every covered cell.
    const Mat4 light = LightAbove();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-28, 28), size(0.05f, 4), unit(0, 1);
    const float margin = 2.0f / 1024;
    for (int i = 0; i < 200; ++i) {
        Mat4 model = glm::translate(Mat4(1), Vec3(pos(rng), pos(rng) * 0.1f, pos(rng)));
        model = glm::rotate(model, unit(rng) * 6.3f, glm::normalize(Vec3(unit(rng), 1, unit(rng))));
        model = glm::scale(model, Vec3(size(rng), size(rng), size(rng)));
        const Vec3 lo(-0.5f, -0.3f, -0.5f), hi(0.5f, 0.2f, 0.4f);
        CasterCells cells;
        cells.Clear();
        cells.Mark(light * model, lo, hi, margin);
        for (int k = 0; k < 64; ++k) {
            const Vec3 local = glm::mix(lo, hi, Vec3(unit(rng), unit(rng), unit(rng)));
            const Vec4 p = light * model * Vec4(local, 1);
            const Vec2 map =
                Vec2(p) * 0.5f + 0.5f + Vec2(unit(rng) * 2 - 1, unit(rng) * 2 - 1) * margin;
            const glm::ivec2 c = glm::ivec2(glm::floor(map * float(CasterCells::kSide)));
            if (c.x < 0 || c.y < 0 || c.x >= CasterCells::kSide || c.y >= CasterCells::kSide)
                continue;
            ASSERT_TRUE(cells.Covered(c.x, c.y)) << "box " << i << " point " << k;
        }
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        cells.Bounds(x0, y0, x1, y1);
        for (int y = 0; y < CasterCells::kSide; ++y)
            for (int x = 0; x < CasterCells::kSide; ++x)
                if (cells.Covered(x, y)) {
                    ASSERT_TRUE(x >= x0 && x <= x1 && y >= y0 && y <= y1);
                }
    }
}

TEST(CasterCells, ClearForgetsTheLastFrame) {
    const Mat4 light = LightAbove();
    CasterCells cells;
    cells.Clear();
    cells.Mark(light * At({3, 0, 3}), Vec3(-0.5f), Vec3(0.5f), 0.0f);
    EXPECT_TRUE(cells.Covered(CellOf(light, {3, 0, 3}).x, CellOf(light, {3, 0, 3}).y));
    cells.Clear();
    int x0, y0, x1, y1;
    EXPECT_FALSE(cells.Bounds(x0, y0, x1, y1));
    EXPECT_EQ(CoveredCount(cells), 0);
}

}  // namespace
}  // namespace gobble::desktop
