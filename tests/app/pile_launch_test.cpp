// `play --pile N` as the launch runs it: the shipped content, a fresh data directory, the
// start scene going on to the stored level, and the level built again on a replay.
#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/launch.h"
#include "game_types.h"
#include "level/level_manager.h"
#include "runner/player_controller.h"
#include "support/shipped_level.h"

namespace gobble::app {
namespace {

constexpr float kDt = 1.0f / 60;

const PlayerController* Runner(Engine& engine) {
    for (const auto& o : engine.objects())
        if (auto* runner = o->GetComponent<PlayerController>(); runner && !o->destroyPending())
            return runner;
    return nullptr;
}

int Pile(Engine& engine) {
    const PlayerController* runner = Runner(engine);
    return runner ? runner->stack->transform().childCount() : -1;
}

TEST(PileLaunch, EveryLevelTheLaunchBuildsStartsWithThePile) {
    RegisterGameTypes();
    ScratchDir data("gobble-pile-launch");
    ASSERT_FALSE(data.path().empty());
    ParseResult parsed = Parse({"play", "--pile", "7", "--data-dir", data.path().string(),
                                "--content", testing::kShippedContent});
    ASSERT_TRUE(parsed.options) << parsed.error;
    ScriptedPointer pointer;
    Launch launch;
    ASSERT_EQ(launch.Prepare(*parsed.options, &pointer), 0);
    ASSERT_TRUE(launch.Start(std::nullopt));  // the start scene, which goes on to level 1
    Engine& engine = launch.engine();
    EXPECT_EQ(Pile(engine), -1) << "the start scene has no runner, and no food was made for it";
    for (int frame = 0; frame < 10 && engine.activeSceneIndex() != 1; ++frame) engine.Step(kDt);
    ASSERT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(Pile(engine), 0) << "not before the level's first frame";
    engine.Step(kDt);
    EXPECT_EQ(Pile(engine), 7);
    EXPECT_EQ(engine.prefs().GetInt("score", 0), 7) << "counted as collected";

    // Playing the level again builds it again, with the pile again.
    RestartLevel(engine);
    const int loads = engine.sceneLoadCount();
    engine.Step(kDt);
    ASSERT_EQ(engine.sceneLoadCount(), loads + 1);
    engine.Step(kDt);
    EXPECT_EQ(Pile(engine), 7);
    launch.Quit();
}

}  // namespace
}  // namespace gobble::app
