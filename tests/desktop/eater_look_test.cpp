// The eater's blend shapes, as the renderer blends them, change its face visibly.
#include <gtest/gtest.h>

#include "desktop/morph_meshes.h"
#include "stack_loss/mouth_animation.h"
#include "support/eater_showcase.h"

namespace gobble::desktop {
namespace {

// The height of the blended mesh with these weights.
float Height(SkinnedMesh& mesh, std::vector<float> weights) {
    mesh.weights = std::move(weights);
    std::vector<MeshData::Vertex> v;
    BlendVertices(mesh, v);
    float lo = 1e9f, hi = -1e9f;
    for (const auto& x : v) {
        lo = std::min(lo, x.position.y);
        hi = std::max(hi, x.position.y);
    }
    return hi - lo;
}

TEST(EaterLook, MouthOpensWideAndTheEyeShutsWithTheFace) {
    testing::EaterShowcase show;
    ASSERT_TRUE(show.built) << show.Problems();
    auto* eater = show.engine.Find("Eater1/Head")->GetComponent<MouthAnimation>();
    SkinnedMesh& mouth = *eater->mouth;
    float closed = Height(mouth, {100, 0});
    float open = Height(mouth, {0, 100});
    float lowerOnly = Height(mouth, {0, 0});
    EXPECT_GT(open, 6 * closed) << "closed " << closed << ", open " << open;
    EXPECT_GT(lowerOnly, 3 * closed) << "the lower jaw alone opens the mouth";
    EXPECT_LT(lowerOnly, open);
    for (SkinnedMesh* m : {eater->eyeBall.get(), eater->eye.get()})
        EXPECT_GT(Height(*m, {100}), 5 * Height(*m, {0})) << m->object().name() << " open at rest";
}

}  // namespace
}  // namespace gobble::desktop
