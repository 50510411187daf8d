#pragma once
// Builds scene `index` of the checkout's content into `engine` with the content's physics
// settings and channel assets, as a launch would; failures are test failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"

namespace gobble::testing {

inline const std::string kContentDir = std::string(GOBBLE_SOURCE_DIR) + "/content";

inline void BuildContentScene(Engine& engine, int index) {
    std::vector<std::string> errors;
    engine.GetSubsystem<PhysicsWorld>().SetSettings(
        LoadPhysicsSettings(kContentDir + "/physics.json", errors));
    ASSERT_TRUE(errors.empty());
    std::vector<content::Problem> problems;
    auto c = content::Content::Open(kContentDir, problems);
    ASSERT_NE(c, nullptr);
    c->CreateAssets(engine);
    ASSERT_TRUE(c->BuildScene(engine, index, problems));
}

}  // namespace gobble::testing
