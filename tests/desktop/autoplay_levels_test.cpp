#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collecting/collecting.h"
#include "desktop/autoplay.h"
#include "game_types.h"
#include "support/content_level.h"
#include "platform/content/content.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "runner/runner.h"

namespace gobble::desktop {
namespace {

class AutoplayThroughLevel : public ::testing::TestWithParam<int> {};

// The built-in player takes each level with hazards to its finish line with food on the head.
TEST_P(AutoplayThroughLevel, ReachesTheFinishWithFood) {
    RegisterGameTypes();
    Engine engine;
    AutoplayPointer bot(engine, Vec2(540, 960));
    engine.SetPointerInput(&bot);
    testing::BuildContentScene(engine, GetParam());
    if (HasFatalFailure()) return;
    SceneObject* player = engine.Find("Player");
    auto* runner = player->GetComponent<PlayerController>();
    auto* trigger = player->Find("Sensor")->GetComponent<CollectItem>();

    for (int i = 0; i < 60 * 25 && !trigger->finishLineReached; ++i) engine.Step(1.0f / 60.0f);

    EXPECT_TRUE(trigger->finishLineReached);
    // At the line the finale takes the whole pile onto the first mouth's anchor at once.
    EXPECT_EQ(runner->stack->transform().childCount(), 0);
    EXPECT_GT(runner->mouth1Stack->transform().childCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayThroughLevel, ::testing::Values(2, 3),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace gobble::desktop
