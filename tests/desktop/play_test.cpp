// Plays the first level of the shipped content in a real window, with a small pile on the
// runner's head from the start. Needs a display (tools/checks/smoke provides one under Xvfb);
// without one the test is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "desktop/desktop.h"
#include "game_types.h"
#include "platform/content/content.h"
#include "platform/physics/physics_world.h"
#include "runner/player_controller.h"
#include "runner/starting_pile.h"

namespace gobble::desktop {
namespace {

struct QuitProbe : Component {
    int quits = 0;
    void OnApplicationQuit() override { ++quits; }
};

TEST(Play, RunsTheLevelForTheGameTimeAskedAndWritesScreenshots) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    namespace fs = std::filesystem;
    RegisterGameTypes();
    std::vector<content::Problem> problems;
    std::shared_ptr<content::Content> content =
        content::Content::Open(fs::path(GOBBLE_SOURCE_DIR) / "content", problems);
    ASSERT_TRUE(content);
    Engine engine;  // the test services: nothing is saved anywhere
    engine.GetSubsystem<PhysicsWorld>().SetSettings(content->physics());
    content::InstallSceneLoader(engine, content);
    ASSERT_TRUE(engine.LoadSceneNow(1));
    ASSERT_EQ(
        StartWithPile(engine, 3,
                      [&] { return content->Instantiate(engine, "food_item", nullptr, problems); }),
        3);
    auto& probe = engine.CreateObject("probe").AddComponent<QuitProbe>();
    fs::path dir = fs::temp_directory_path() / ("gobble_play_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    PlayOptions options;
    options.autoplay = true;
    options.exitAfter = 1;
    options.screenshotDir = dir.string();
    options.contentDir = content->root().string();
    ASSERT_EQ(Play(engine, options), 0);
    EXPECT_EQ(engine.frameCount(), 60u) << "autoplay steps a fixed 1/60 s";
    EXPECT_NEAR(engine.time(), 1.0, 1e-3);
    EXPECT_EQ(probe.quits, 0) << "the application quit is the launch's, once";
    const PlayerController* runner = engine.Find("Player")->GetComponent<PlayerController>();
    EXPECT_GE(runner->stack->transform().childCount(), 3) << "the pile rode along";
    for (const char* name : {"start.png", "mid.png", "end.png"})
        EXPECT_GT(fs::file_size(dir / name), 1000u) << name;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gobble::desktop
