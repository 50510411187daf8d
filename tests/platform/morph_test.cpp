// Blend shapes as content describes them, and the morph targets built from them.
#include "platform/render/morph.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/data_problem_case.h"

namespace gobble {
namespace {

// Returns the problems of this one call, so an empty result means the text was accepted. The text
// must be well-formed JSON: parse throws on anything else before BlendShapeList sees it.
std::vector<DataProblem> Read(const char* text, BlendShapeList& out) {
    std::vector<DataProblem> problems;
    out.Read(nlohmann::json::parse(text), problems);
    return problems;
}

// Three points of a unit "primitive": below, at and above the middle.
const std::vector<Vec3> kPoints = {{0, -0.5f, 0}, {0, 0, 0.5f}, {0, 0.5f, 0}};
// One unit normal for each entry of kPoints, in the same order; the two arrays are passed together
// and matched by index.
const std::vector<Vec3> kNormals = {{0, -1, 0}, {0, 0, 1}, {0, 1, 0}};

// With size 2 and offset (0, 1, 0) the points rest at (0, 0, 0), (0, 1, 1) and (0, 2, 0).
// Selections and pivots are given in that placed space. The lower-half case picks only y = 0,
// below 1, and halves its distance to the pivot: 1 + (0 - 1) * 0.5 = 0.5. The hinge case takes (0,
// 2, 0), one above the pivot, to one left of it: (-1, 1, 0).
TEST(Morph, DeformationsMoveTheSelectedVerticesAtWeightHundred) {
    struct Case {
        const char* name;
        const char* shape;
        std::vector<Vec3> moved;  // the three points at weight 100 (size 2, offset (0, 1, 0))
    } cases[] = {
        {"move everything", R"([{"move": [1, 0, 0]}])", {{1, 0, 0}, {1, 1, 1}, {1, 2, 0}}},
        {"scale the lower half about its pivot",
         R"([{"select": {"below": 1}, "pivot": [0, 1, 0],
            "scale": [1, 0.5, 1]}])",
         {{0, 0.5f, 0}, {0, 1, 1}, {0, 2, 0}}},
        {"turn the upper half about a hinge",
         R"([{"select": {"above": 1.5}, "pivot": [0, 1, 0],
            "rotate": [0, 0, 90]}])",
         {{0, 0, 0}, {0, 1, 1}, {-1, 1, 0}}},
        {"a sphere picks the front",
         R"([{"select": {"center": [0, 1, 1], "radius": 0.5},
            "move": [0, 0, 1]}])",
         {{0, 0, 0}, {0, 1, 2}, {0, 2, 0}}},
        {"explicit deltas",
         R"([{"deltas": [[0, 0, 0], [0, 0, -1], [3, 0, 0]]}])",
         {{0, 0, 0}, {0, 1, 0}, {3, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlendShapeList shapes;
        ASSERT_TRUE(Read(c.shape, shapes).empty());
        MorphMesh m = BuildMorphMesh(kPoints, kNormals, {0, 1, 2}, Vec3(2), Vec3(0, 1, 0), shapes);
        std::vector<Vec3> p, n;
        BlendMorph(m, {100}, p, n);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(p[i].x, c.moved[i].x, 1e-5f) << i;
            EXPECT_NEAR(p[i].y, c.moved[i].y, 1e-5f) << i;
            EXPECT_NEAR(p[i].z, c.moved[i].z, 1e-5f) << i;
            // Scaling and blending would change the length of a normal, so this holds only if the
            // result is normalized again.
            EXPECT_NEAR(glm::length(n[i]), 1, 1e-5f);
        }
        // p and n still hold the result for weight 100, so this also shows that BlendMorph
        // replaces what is in them.
        BlendMorph(m, {50}, p, n);
        // The mean of the rest position and the full one. For the hinge case that is ((0, 2, 0) +
        // (-1, 1, 0)) / 2 = (-0.5, 1.5, 0): vertices go in a straight line, not along the arc.
        Vec3 half = (Vec3(kPoints[2] * 2.0f + Vec3(0, 1, 0)) + c.moved[2]) * 0.5f;
        EXPECT_NEAR(p[2].x, half.x, 1e-5f) << "halfway at weight 50";
        EXPECT_NEAR(p[2].y, half.y, 1e-5f);
    }
}

TEST(Morph, BaseShapesFormTheBaseAndTheBlendShapesStartFromIt) {
    BlendShapeList base, shapes;
    // The upper half lies flat in the base; the blend shape lifts it back to full height.
    ASSERT_TRUE(Read(R"([{"select": {"above": 0}, "scale": [1, 0.1, 1]}])", base).empty());
    ASSERT_TRUE(Read(R"([{"select": {"above": 0}, "scale": [1, 10, 1]}])", shapes).empty());
    // The base list is applied first, taking the top point from 0.5 to 0.05. The blend shape is
    // then worked out from there: 0.05 * 10 = 0.5. Starting from the undeformed points it would
    // end at 5 instead.
    MorphMesh m = BuildMorphMesh(kPoints, kNormals, {0, 1, 2}, Vec3(1), Vec3(0), shapes, base);
    EXPECT_NEAR(m.positions[2].y, 0.05f, 1e-6f);
    EXPECT_NEAR(m.positions[0].y, -0.5f, 1e-6f) << "the lower half is not selected";
    std::vector<Vec3> p, n;
    BlendMorph(m, {100}, p, n);
    EXPECT_NEAR(p[2].y, 0.5f, 1e-5f);
}

TEST(Morph, TurnedVerticesTurnTheirNormals) {
    BlendShapeList shapes;
    ASSERT_TRUE(Read(R"([{"rotate": [0, 0, 90]}])", shapes).empty());
    MorphMesh m = BuildMorphMesh(kPoints, kNormals, {0, 1, 2}, Vec3(1), Vec3(0), shapes);
    std::vector<Vec3> p, n;
    BlendMorph(m, {100}, p, n);
    // A quarter turn about +z takes the top normal from (0, 1, 0) to (-1, 0, 0). Moving the
    // positions alone would leave it pointing up.
    EXPECT_NEAR(n[2].x, -1, 1e-5f);
    EXPECT_NEAR(n[2].y, 0, 1e-5f);
}

TEST(Morph, FadeRampsTheSelectionSmoothly) {
    VertexSelection s;
    s.kind = VertexSelection::Kind::Below;
    s.level = 0;
    s.fade = 1;
    // With level 0 and fade 1 the strength climbs from 0 at y = 0 to 1 at y = -1. Points above the
    // level get exactly 0, and points beyond the fade stay at exactly 1.
    EXPECT_EQ(s.Strength(Vec3(0, 0.5f, 0)), 0);
    EXPECT_EQ(s.Strength(Vec3(0, 0, 0)), 0);
    EXPECT_NEAR(s.Strength(Vec3(0, -0.5f, 0)), 0.5f, 1e-6f);
    EXPECT_EQ(s.Strength(Vec3(0, -2, 0)), 1);
}

TEST(Morph, DeltasOfTheWrongCountLeaveTheShapeFlatAndSaySo) {
    BlendShapeList shapes;
    // Reading succeeds because the list alone cannot tell how many vertices it will meet; the
    // count is checked when the mesh is built.
    ASSERT_TRUE(Read(R"([{"name": "jaw", "deltas": [[1, 0, 0]]}])", shapes).empty());
    MorphMesh m = BuildMorphMesh(kPoints, kNormals, {0, 1, 2}, Vec3(1), Vec3(0), shapes);
    EXPECT_NE(m.problem.find("blend shape \"jaw\" gives 1 deltas for 3 vertices; it is left out"),
              std::string::npos);
    std::vector<Vec3> p, n;
    BlendMorph(m, {100}, p, n);
    // Exact equality: the dropped shape must add nothing at full weight, though the caller still
    // passes a weight for it.
    EXPECT_EQ(p, m.positions);
}

TEST(Morph, BadShapesAreReportedWithTheirPlace) {
    // Each row holds the text, the place as a JSON pointer and the wording of the problem.
    // "/0/select" is the select key of the first shape, and an empty place means the whole
    // document.
    const testing::DataProblemCase cases[] = {
        {R"({"move": [1, 0, 0]})", "", "expected an array of blend shapes, found an object"},
        {R"([{"mvoe": [1, 0, 0]}])", "/0/mvoe", "unknown key 'mvoe'"},
        {R"([{"select": {"above": 0, "below": 1}}])", "/0/select", "give exactly one of"},
        {R"([{"select": {"center": [0, 0, 0]}}])", "/0/select", "a \"center\" needs a \"radius\""},
        {R"([{"select": {"below": 0, "axis": [0, 0, 0]}}])", "/0/select/axis", "zero vector"},
        {R"([{"scale": [1, 2]}])", "/0/scale", "expected an array of 3 numbers"},
        {R"([{"deltas": [[0, 0, 0]], "move": [1, 0, 0]}])", "/0/move", "take no deformation"},
        {R"([{"weight": "full"}])", "/0/weight", "expected a number, found a string"},
    };
    for (const auto& c : cases) testing::ExpectOneProblem<BlendShapeList>(c);
}

}  // namespace
}  // namespace gobble
