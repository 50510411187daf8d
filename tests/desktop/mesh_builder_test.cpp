#include "desktop/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace gobble::desktop {
namespace {

// Starts inside out, so the first vertex measured replaces both corners. A mesh without vertices
// would keep lo above hi.
struct Extent {
    Vec3 lo{1e9f}, hi{-1e9f};
};

Extent Measure(const MeshData& m) {
    Extent e;
    for (const auto& v : m.vertices) {
        e.lo = glm::min(e.lo, v.position);
        e.hi = glm::max(e.hi, v.position);
    }
    return e;
}

void ExpectWellFormed(const MeshData& m, const std::string& what) {
    // A failed ASSERT leaves only this function. The calling test still goes on to measure the
    // mesh.
    ASSERT_FALSE(m.vertices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << what;
    for (const auto& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << what;
}

constexpr Detail kLevels[] = {Detail::Fine, Detail::Coarse, Detail::Tiny, Detail::Speck};
constexpr Detail kLighterLevels[] = {Detail::Coarse, Detail::Tiny, Detail::Speck};

std::string Named(const std::string& shape, Detail level) {
    const char* names[] = {"", " (coarse)", " (tiny)", " (speck)"};
    return shape + names[int(level)];
}

TEST(MeshBuilder, EveryShapeFillsTheUnitBox) {
    for (const std::string& shape : ShapeNames()) {
        if (shape == "capsule") continue;  // its height is its aspect; see below
        MeshData m = BuildShape(shape);
        ExpectWellFormed(m, shape);
        Extent e = Measure(m);
        float height = shape == "disc" ? 0.0f : 1.0f;  // the disc is flat
        EXPECT_NEAR(e.lo.x, -0.5f, 1e-3f) << shape;
        EXPECT_NEAR(e.hi.x, 0.5f, 1e-3f) << shape;
        EXPECT_NEAR(e.lo.z, -0.5f, 1e-3f) << shape;
        EXPECT_NEAR(e.hi.z, 0.5f, 1e-3f) << shape;
        EXPECT_NEAR(e.hi.y - e.lo.y, height, 1e-3f) << shape;
        EXPECT_NEAR(e.hi.y + e.lo.y, 0.0f, 1e-3f) << shape << " is centred";
    }
}

TEST(MeshBuilder, LighterLevelsAreWellFormedWithinTheBox) {
    for (Detail level : kLighterLevels)
        for (const std::string& name : ShapeNames()) {
            if (name == "capsule") continue;
            MeshData m = BuildShape(name, 2, level);
            ExpectWellFormed(m, Named(name, level));
            Extent e = Measure(m);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(e.lo[axis], -0.5f - 1e-3f) << Named(name, level);
                EXPECT_LE(e.hi[axis], 0.5f + 1e-3f) << Named(name, level);
            }
        }
}

TEST(MeshBuilder, NormalsPointOutOfClosedShapes) {
    // For a convex shape centred on the origin, each normal leans away from the centre.
    for (const char* shape : {"box", "sphere", "cylinder", "cone", "capsule"}) {
        MeshData m = BuildShape(shape, 2.5f);
        for (const auto& v : m.vertices) {
            if (glm::length(v.position) < 1e-4f) continue;
            ASSERT_GT(glm::dot(v.normal, v.position), -1e-4f) << shape;
        }
    }
}

TEST(MeshBuilder, EveryTriangleHasAreaAndWindsTheWayOfItsNormals) {
    // Culling relies on the winding: a triangle's corners turn counter-clockwise about its
    // normal. A triangle without area (two corners on a pole) draws nothing but costs a software
    // rasteriser as much as one that draws.
    for (Detail level : kLevels)
        for (const std::string& name : ShapeNames()) {
            MeshData m = BuildShape(name, 2, level);
            const std::string shape = Named(name, level);
            for (size_t i = 0; i < m.indices.size(); i += 3) {
                const auto& a = m.vertices[m.indices[i]];
                const auto& b = m.vertices[m.indices[i + 1]];
                const auto& c = m.vertices[m.indices[i + 2]];
                Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
                ASSERT_GT(glm::length(face), 1e-6f) << shape << " " << i;
                ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << shape << " " << i;
            }
        }
}

TEST(MeshBuilder, LighterLevelsShareEveryVertexTheyCan) {
    // Each vertex costs a run of the vertex shader: at the coarse and tiny levels no two have the
    // same place and normal (the seam, a pole).
    for (Detail level : kLighterLevels)
        for (const std::string& name : ShapeNames()) {
            MeshData m = BuildShape(name, 2, level);
            for (size_t i = 0; i < m.vertices.size(); ++i)
                for (size_t j = i + 1; j < m.vertices.size(); ++j) {
                    const auto& a = m.vertices[i];
                    const auto& b = m.vertices[j];
                    ASSERT_FALSE(glm::length(a.position - b.position) < 1e-5f &&
                                 glm::length(a.normal - b.normal) < 1e-4f)
                        << Named(name, level) << ": vertices " << i << " and " << j;
                }
        }
}

TEST(MeshBuilder, FullLevelKeepsItsVertices) {
    // A blend shape in a level file may list a delta for each vertex of the full mesh, in order:
    // that count is part of the file format.
    const std::pair<const char*, size_t> counts[] = {
        {"box", 24},    {"sphere", 273},  {"cylinder", 126}, {"cone", 84},
        {"torus", 357}, {"capsule", 294}, {"disc", 84}};
    for (const auto& [shape, count] : counts)
        EXPECT_EQ(BuildShape(shape, 2).vertices.size(), count) << shape;
}

TEST(MeshBuilder, CapsuleKeepsRoundEndsAtItsAspect) {
    MeshData m = BuildShape("capsule", 3);
    ExpectWellFormed(m, "capsule");
    Extent e = Measure(m);
    EXPECT_NEAR(e.hi.y - e.lo.y, 3.0f, 1e-3f);
    EXPECT_NEAR(e.hi.x - e.lo.x, 1.0f, 1e-3f);
    // Aspect from a renderer's size, rounded so meshes are shared, never below a sphere.
    EXPECT_FLOAT_EQ(CapsuleAspect(Vec3(0.5f, 1.5f, 0.5f)), 3.0f);
    EXPECT_FLOAT_EQ(CapsuleAspect(Vec3(1, 1.04f, 1)), 1.0f);
    EXPECT_FLOAT_EQ(CapsuleAspect(Vec3(2, 1, 2)), 1.0f);
    EXPECT_FLOAT_EQ(CapsuleAspect(Vec3(0, 1, 0)), 1.0f);
}

TEST(MeshBuilder, UnknownShapeIsTheBox) {
    EXPECT_FALSE(IsKnownShape("teapot"));
    EXPECT_TRUE(IsKnownShape("torus"));
    // Only the vertex counts are compared, so this would not tell the box from another shape with
    // as many vertices.
    EXPECT_EQ(BuildShape("teapot").vertices.size(), BuildShape("box").vertices.size());
}

}  // namespace
}  // namespace gobble::desktop
