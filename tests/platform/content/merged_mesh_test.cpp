// Objects marked "merge": their children become parts of one mesh, not scene objects.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/platform_types.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"
#include "platform/temp_dir.h"

namespace gobble {
namespace {

using content::Content;
using content::Problem;
using testing::TempDir;
using testing::WriteFile;

// Result of one load. The test owns it and Build fills it, so the engine, and any mesh pointer
// taken from it, lasts until the test is done.
struct Built {
    Engine engine;
    std::vector<Problem> problems;
    bool ok = false;
};

// Writes a content directory with a single scene, opens it and builds that scene into `b`.
// `sceneObjects` is pasted between the brackets of the "objects" array, so it must be
// comma-separated JSON objects without brackets of their own.
void Build(Built& b, const std::string& sceneObjects) {
    RegisterPlatformTypes();
    TempDir dir;
    WriteFile(dir.path() / "scenes.json", R"({"scenes": ["a.json"]})");
    WriteFile(dir.path() / "a.json", R"({"objects": [)" + sceneObjects + "]}");
    auto content = Content::Open(dir.path(), b.problems);
    // Opening and building report into the same list. When Open yields nothing, `&&` skips
    // BuildScene and `ok` is false.
    b.ok = content && content->BuildScene(b.engine, 0, b.problems);
}

TEST(MergedMesh, ChildrenBecomePartsPlacedInTheObjectsSpace) {
    Built b;
    Build(b, R"({"name": "Shape", "merge": true, "children": [
        {"name": "body", "mesh": {"shape": "sphere", "size": [1, 2, 1], "color": [1, 0, 0]}},
        {"name": "arm", "transform": {"position": [1, 0, 0], "rotation": [0, 90, 0]},
         "mesh": {"shape": "box", "offset": [0, 0.5, 0], "castShadows": true},
         "children": [{"name": "hand", "transform": {"position": [0, 0, 2]},
                       "mesh": {"shape": "cylinder"}}]},
        {"name": "empty", "transform": {"position": [5, 5, 5]}}]})");
    // The conditional keeps the message from indexing an empty list when a build fails without a
    // problem.
    ASSERT_TRUE(b.ok) << (b.problems.empty() ? "" : b.problems[0].ToString());
    ASSERT_EQ(b.engine.objects().size(), 1u);  // the parts are no scene objects
    auto* mesh = b.engine.objects()[0]->GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->shape.empty());  // no primitive of its own
    // Four children are declared but only three have a mesh: body, arm and hand, in that order,
    // the nested hand after its parent. "empty" has just a transform and adds no part.
    ASSERT_EQ(mesh->parts.size(), 3u);
    EXPECT_EQ(mesh->parts[0].shape, "sphere");
    EXPECT_EQ(mesh->parts[0].size, Vec3(1, 2, 1));
    EXPECT_EQ(mesh->parts[0].color.g, 0.0f);
    EXPECT_TRUE(mesh->parts[1].castShadows);
    // The offset stays a field of the part, as written in the JSON.
    EXPECT_EQ(mesh->parts[1].offset, Vec3(0, 0.5f, 0));
    // The hand is 2 forward of the arm, which is turned 90 degrees about y: +x of the arm's
    // place, so at (3, 0, 0) in the shape's space.
    Vec4 hand = mesh->parts[2].local * Vec4(0, 0, 0, 1);
    // Turning by 90 degrees in floating point leaves a tiny remainder, hence a tolerance and not
    // equality.
    EXPECT_NEAR(hand.x, 3, 1e-5);
    EXPECT_NEAR(hand.z, 0, 1e-5);
}

TEST(MergedMesh, PartsAreOnlyDrawnAndSayWhatElseTheyHold) {
    struct Case {
        const char* what;
        const char* part;
        const char* reason;
    };
    const Case cases[] = {
        {"a component", R"({"name": "p", "components": [{"type": "UiText"}]})", "components"},
        {"a collider", R"({"name": "p", "collider": {}})", "collider"},
        {"an unknown mesh field", R"({"name": "p", "mesh": {"shine": 1}})", "shine"},
        {"a bad size", R"({"name": "p", "mesh": {"size": [1, 2]}})", "size"},
        {"a shadow flag that is no boolean", R"({"name": "p", "mesh": {"castShadows": "yes"}})",
         "/castShadows: expected a boolean, found a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so that `problems[0]` below can't be one left by an earlier case.
        Built b;
        Build(b, std::string(R"({"name": "Shape", "merge": true, "children": [)") + c.part + "]}");
        EXPECT_FALSE(b.ok);
        ASSERT_FALSE(b.problems.empty());
        // Only a fragment of the first problem's text is compared, so the rest of the wording may
        // change.
        EXPECT_NE(b.problems[0].ToString().find(c.reason), std::string::npos)
            << b.problems[0].ToString();
    }
}

}  // namespace
}  // namespace gobble
