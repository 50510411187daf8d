// The eater's blend shapes, as the renderer blends them, change its face visibly.
#include <gtest/gtest.h>

#include "desktop/morph_meshes.h"
#include "stack_loss/mouth_animation.h"
#include "support/eater_showcase.h"

namespace gobble::desktop {
namespace {

// The height of the blended mesh with these weights, at a level of detail.
float Height(SkinnedMesh& mesh, std::vector<float> weights, Detail level = Detail::Fine) {
    mesh.weights = std::move(weights);
    std::vector<MeshData::Vertex> v;
    BlendVertices(mesh, v, level);
    float lo = 1e9f, hi = -1e9f;
    for (const auto& x : v) {
        lo = std::min(lo, x.position.y);
        hi = std::max(hi, x.position.y);
    }
    return hi - lo;
}

// Also far away, where the face is drawn with the coarse mesh.
TEST(EaterLook, MouthOpensWideAndTheEyeShutsWithTheFace) {
    testing::EaterShowcase show;
    ASSERT_TRUE(show.built) << show.Problems();
    auto* eater = show.engine.Find("Eater1/Head")->GetComponent<MouthAnimation>();
    SkinnedMesh& mouth = *eater->mouth;
    for (Detail level : {Detail::Fine, Detail::Coarse}) {
        SCOPED_TRACE(level == Detail::Fine ? "full mesh" : "coarse mesh");
        float closed = Height(mouth, {100, 0}, level);
        float open = Height(mouth, {0, 100}, level);
        float lowerOnly = Height(mouth, {0, 0}, level);
        EXPECT_GT(open, 6 * closed) << "closed " << closed << ", open " << open;
        EXPECT_GT(lowerOnly, 3 * closed) << "the lower jaw alone opens the mouth";
        EXPECT_LT(lowerOnly, open);
        for (SkinnedMesh* m : {eater->eyeBall.get(), eater->eye.get()})
            EXPECT_GT(Height(*m, {100}, level), 5 * Height(*m, {0}, level))
                << m->object().name() << " open at rest";
    }
}

TEST(EaterLook, EveryFacePartHasACoarseFormWithFewerVertices) {
    testing::EaterShowcase show;
    ASSERT_TRUE(show.built) << show.Problems();
    auto* eater = show.engine.Find("Eater1/Head")->GetComponent<MouthAnimation>();
    for (SkinnedMesh* m : {eater->mouth.get(), eater->eyeBall.get(), eater->eye.get()}) {
        ASSERT_TRUE(HasCoarseForm(*m)) << m->object().name();
        std::vector<MeshData::Vertex> fine, coarse;
        BlendVertices(*m, fine);
        BlendVertices(*m, coarse, Detail::Coarse);
        EXPECT_LT(coarse.size() * 2, fine.size()) << m->object().name();
    }
}

// Fed items vanish at MouthPoint's height: it sits in the opening of the open, tilted mouth.
TEST(EaterLook, MouthPointLiesInTheOpenMouth) {
    testing::EaterShowcase show(/*openAt=*/0, /*eatAt=*/100);
    ASSERT_TRUE(show.built) << show.Problems();
    for (int i = 0; i < 90; ++i) show.engine.Step(1 / 60.0f);  // open, head tilted back
    auto* face = show.engine.Find("Eater2/Head")->GetComponent<MouthAnimation>();
    ASSERT_TRUE(face);
    SkinnedMesh& mouth = *face->mouth;
    std::vector<MeshData::Vertex> v;
    BlendVertices(mouth, v);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& x : v) {
        Vec3 w = mouth.transform().TransformPoint(x.position);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    Vec3 point = show.engine.Find("Eater2/MouthPoint")->transform().position();
    Vec3 centre = (lo + hi) * 0.5f;
    EXPECT_NEAR(point.x, centre.x, 0.05f);
    EXPECT_NEAR(point.y, centre.y, 0.12f);
    EXPECT_NEAR(point.z, centre.z, 0.12f);
}

}  // namespace
}  // namespace gobble::desktop
