// The shipped food item: its shapes are merged into meshes, so an item costs few scene objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game_types.h"
#include "platform/content/content.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"

namespace gobble {
namespace {

using content::Content;
using content::Problem;

TEST(MergedMesh, TheRealFoodItemIsItsShapesAndLittleMore) {
    RegisterGameTypes();
    std::vector<Problem> problems;
    auto content = Content::Open(std::filesystem::path(GOBBLE_SOURCE_DIR) / "content", problems);
    ASSERT_TRUE(content);
    Engine engine;
    SceneObject* item = content->Instantiate(engine, "food_item", nullptr, problems);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(engine.objects().size(), 19u);  // the item and its eighteen shapes
    for (Transform* shape : item->transform().children()) {
        auto* mesh = shape->object().GetComponent<MeshRenderer>();
        ASSERT_NE(mesh, nullptr) << shape->object().name();
        EXPECT_FALSE(mesh->parts.empty() && mesh->shape.empty()) << shape->object().name();
    }
}

}  // namespace
}  // namespace gobble
