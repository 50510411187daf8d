// Plays the demo scene in a real window. Needs a display (tools/smoke provides one under
// Xvfb); without one the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "desktop/demo_scene.h"
#include "desktop/desktop.h"

namespace gobble::desktop {
namespace {

struct QuitProbe : Component {
    int quits = 0;
    void OnApplicationQuit() override { ++quits; }
};

TEST(Play, RunsTheSceneForTheGameTimeAskedAndWritesScreenshots) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    Engine engine;
    BuildDemoScene(engine, {.pile = 3});
    auto& probe = engine.CreateObject("probe").AddComponent<QuitProbe>();
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("gobble_play_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    PlayOptions options;
    options.autoplay = true;
    options.exitAfter = 1;
    options.screenshotDir = dir.string();
    ASSERT_EQ(Play(engine, options), 0);
    EXPECT_EQ(engine.frameCount(), 60u) << "autoplay steps a fixed 1/60 s";
    EXPECT_NEAR(engine.time(), 1.0, 1e-3);
    EXPECT_EQ(probe.quits, 0) << "the application quit is the launch's, once";
    for (const char* name : {"start.png", "mid.png", "end.png"})
        EXPECT_GT(fs::file_size(dir / name), 1000u) << name;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gobble::desktop
