// The scene-to-picture arithmetic of the renderer, without a GL context.
#include <gtest/gtest.h>

#include "desktop/hud.h"
#include "desktop/morph_meshes.h"
#include "desktop/renderer.h"

namespace gobble::desktop {
namespace {

// The renderer draws a skinned mesh from its morph targets: the base (the primitive times size,
// plus offset) moved by each shape's deltas times weight / 100.
TEST(BlendShapes, VerticesMoveByTheirDeltasTimesWeightOverHundred) {
    Engine engine;
    auto& m = engine.CreateObject().AddComponent<SkinnedMesh>();
    m.shape = "box";
    m.size = Vec3(2, 1, 1);
    m.offset = Vec3(0, 1, 0);
    BlendShape lift;  // the top face rises by 1 at weight 100
    lift.select.kind = VertexSelection::Kind::Above;
    lift.select.level = 1;
    lift.move = Vec3(0, 1, 0);
    BlendShape widen;  // everything twice as wide about the origin
    widen.scale = Vec3(2, 1, 1);
    m.blendShapes.shapes = {lift, widen};
    struct Case {
        std::vector<float> weights;
        float top, right;  // highest y, highest x
    } cases[] = {
        {{}, 1.5f, 1},           {{100}, 2.5f, 1},      {{50}, 2.0f, 1}, {{0, 100}, 1.5f, 2},
        {{100, 50}, 2.5f, 1.5f}, {{250, -10}, 2.5f, 1},  // weights are held to 0 to 100
    };
    for (const Case& c : cases) {
        m.weights = c.weights;
        std::vector<MeshData::Vertex> v;
        BlendVertices(m, v);
        ASSERT_EQ(v.size(), BuildShape("box").vertices.size());
        float top = -1e9f, right = -1e9f, bottom = 1e9f;
        for (const auto& x : v) {
            top = std::max(top, x.position.y);
            right = std::max(right, x.position.x);
            bottom = std::min(bottom, x.position.y);
        }
        EXPECT_NEAR(top, c.top, 1e-5f) << c.weights.size();
        EXPECT_NEAR(right, c.right, 1e-5f) << c.weights.size();
        EXPECT_NEAR(bottom, 0.5f, 1e-5f) << "the bottom face is not selected";
    }
}

// Far away a skinned mesh is drawn with the coarse primitive under the same shapes, unless a
// shape lists its deltas vertex by vertex: those fit the full mesh alone, so it stays full.
TEST(BlendShapes, DeltasListedByVertexKeepTheFullMeshAtEveryDistance) {
    Engine engine;
    auto& m = engine.CreateObject().AddComponent<SkinnedMesh>();
    m.shape = "sphere";
    BlendShape bulge;
    bulge.deltas.assign(BuildShape("sphere").vertices.size(), Vec3(0, 0.25f, 0));
    m.blendShapes.shapes = {bulge};
    m.weights = {100};
    EXPECT_FALSE(HasCoarseForm(m));
    std::vector<MeshData::Vertex> far;
    BlendVertices(m, far, Detail::Coarse);
    ASSERT_EQ(far.size(), BuildShape("sphere").vertices.size());
    float top = -1e9f;
    for (const auto& x : far) top = std::max(top, x.position.y);
    EXPECT_NEAR(top, 0.75f, 1e-5f);

    m.blendShapes.shapes[0].deltas.clear();
    m.blendShapes.shapes[0].move = Vec3(0, 0.25f, 0);
    EXPECT_TRUE(HasCoarseForm(m));
    BlendVertices(m, far, Detail::Coarse);
    EXPECT_EQ(far.size(), BuildShape("sphere", 2, Detail::Coarse).vertices.size());
}

TEST(MeshModel, OffsetAndSizeApplyInTheObjectsOwnFrame) {
    Engine engine;
    SceneObject& parent = engine.CreateObject("p");
    parent.transform().SetLocalPositionAndRotation(Vec3(10, 0, 0), math::Euler(Vec3(0, 90, 0)));
    SceneObject& child = engine.CreateObject("c", &parent.transform());
    child.transform().SetLocalScale(Vec3(2, 2, 2));
    auto& m = child.AddComponent<MeshRenderer>();
    m.size = Vec3(1, 1, 3);
    m.offset = Vec3(0, 0, 1);
    Mat4 model = MeshModelMatrix(child.transform(), m);
    // The centre: offset (0, 0, 1), scaled by 2, turned so local +z is world +x.
    Vec3 centre = Vec3(model * Vec4(0, 0, 0, 1));
    EXPECT_NEAR(centre.x, 12, 1e-4f);
    EXPECT_NEAR(centre.z, 0, 1e-4f);
    // The mesh's +z face lies 3 * 2 / 2 further along world +x.
    Vec3 face = Vec3(model * Vec4(0, 0, 0.5f, 1));
    EXPECT_NEAR(face.x, 15, 1e-4f);
}

TEST(CameraMath, ViewLooksAlongTheCameraForward) {
    Engine engine;
    SceneObject& o = engine.CreateObject("cam");
    o.transform().SetLocalPositionAndRotation(Vec3(0, 5, -10), math::Euler(Vec3(20, 30, 0)));
    auto& cam = o.AddComponent<Camera>();
    Mat4 view = CameraView(o.transform());
    Mat4 proj = CameraProjection(cam, 0.5625f);
    const Transform& t = o.transform();
    Vec3 ahead = t.position() + t.forward() * 20.0f;
    Vec4 v = view * Vec4(ahead, 1);
    EXPECT_NEAR(v.x, 0, 1e-3f);
    EXPECT_NEAR(v.z, 20, 1e-3f);  // in front is +z of the view
    Vec4 right = view * Vec4(ahead + t.right() * 2.0f + t.up() * 1.0f, 1);
    Vec4 clip = proj * right;
    EXPECT_GT(clip.x / clip.w, 0) << "the camera's right is on the right of the picture";
    EXPECT_GT(clip.y / clip.w, 0) << "its up is up";
    EXPECT_LT(std::abs(clip.z / clip.w), 1) << "between the clip planes";
    Vec4 behind = proj * view * Vec4(t.position() - t.forward() * 5.0f, 1);
    EXPECT_LT(behind.w, 0) << "behind the camera is not drawn";
}

TEST(CameraMath, OnlyACameraActiveInTheHierarchyCounts) {
    Engine engine;
    SceneObject& rig = engine.CreateObject("rig");
    SceneObject& a = engine.CreateObject("a", &rig.transform());
    a.AddComponent<Camera>();
    SceneObject& b = engine.CreateObject("b");
    auto& second = b.AddComponent<Camera>();
    rig.SetActive(false);
    EXPECT_EQ(FindActiveCamera(engine), &second);
    b.SetActive(false);
    EXPECT_EQ(FindActiveCamera(engine), nullptr);
}

// A camera rig placed in a level whose runner still carries its own camera draws the view.
TEST(CameraMath, TheDeepestCameraWinsAndTheFirstAmongEquals) {
    Engine engine;
    auto& runnerCamera = engine.CreateObject("runner camera").AddComponent<Camera>();
    auto& other = engine.CreateObject("other").AddComponent<Camera>();
    EXPECT_EQ(FindActiveCamera(engine), &runnerCamera);
    auto& rigCamera = engine.CreateObject("rig camera").AddComponent<Camera>();
    rigCamera.depth = 1;
    EXPECT_EQ(FindActiveCamera(engine), &rigCamera);
    rigCamera.SetEnabled(false);
    EXPECT_EQ(FindActiveCamera(engine), &runnerCamera);
    other.depth = -1;
    runnerCamera.object().SetActive(false);
    EXPECT_EQ(FindActiveCamera(engine), &other);
}

TEST(Canvas, FitsUniformlyAndCentres) {
    struct Case {
        int w, h;
        float scale;
        Vec2 origin;
    } cases[] = {
        {540, 960, 0.5f, {0, 0}},
        {1080, 1920, 1.0f, {0, 0}},
        {1080, 1080, 0.5625f, {(1080 - 607.5f) / 2, 0}},  // wide window: bars left and right
        {540, 1200, 0.5f, {0, 120}},                      // tall window: bars above and below
    };
    for (const Case& c : cases) {
        CanvasFit f = FitCanvas(c.w, c.h);
        EXPECT_NEAR(f.scale, c.scale, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(f.origin.x, c.origin.x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(f.origin.y, c.origin.y, 1e-3f) << c.w << "x" << c.h;
        Vec2 centre = f.ToCanvas(Vec2(float(c.w) / 2, float(c.h) / 2));
        EXPECT_NEAR(centre.x, 540, 1e-2f);
        EXPECT_NEAR(centre.y, 960, 1e-2f);
    }
}

TEST(Canvas, LocalScaleStretchesAboutTheCentre) {
    Engine engine;
    SceneObject& o = engine.CreateObject("img");
    o.transform().SetLocalScale(Vec3(2, 0.5f, 1));
    CanvasRect r = ScaledRect(o, Vec2(100, 200), Vec2(50, 40));
    EXPECT_EQ(r.centre, Vec2(100, 200));
    EXPECT_EQ(r.size, Vec2(100, 20));
    EXPECT_TRUE(r.Contains(Vec2(149, 209)));
    EXPECT_FALSE(r.Contains(Vec2(151, 200)));
    EXPECT_FALSE(r.Contains(Vec2(100, 211)));
}

}  // namespace
}  // namespace gobble::desktop
