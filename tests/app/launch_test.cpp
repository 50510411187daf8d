// How launches count sessions, where they keep their save, and how they end, run through the
// real executable and the app's own launch.
#include "app/launch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "game_types.h"
#include "platform/render/render.h"
#include "platform/storage/sqlite_preference_store.h"
#include "support/run_gobble.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using testing::HaveDisplay;
using testing::HaveXvfb;
using testing::RunGobble;
using testing::RunWindowed;

class LaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gobble-launch-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Data() const { return "'" + (dir / "data").string() + "'"; }
    // A new save on `scene` with `level` shown (scene 0: a fresh save).
    void StartSave(int scene, int level) const {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        if (!scene) return;
        SqlitePreferenceStore prefs(dir / "data");
        prefs.SetInt("CurrentLevel", scene);
        prefs.SetInt("NewLevel", level);
        prefs.Save();
    }
    int Count(const std::string& event) const {
        int n = 0;
        std::ifstream in(dir / "data" / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            n += nlohmann::json::parse(line).value("name", "") == event;
        return n;
    }
    fs::path dir;
};

// One launch is one session, however it ends: the next launch is session 2.
TEST_F(LaunchTest, EachLaunchCountsOneSession) {
#ifndef GOBBLE_HAS_DESKTOP
    GTEST_SKIP() << "this build has no desktop player to launch";
#endif
    struct Case {
        std::string name;
        std::function<testing::RunResult()> run;
    } cases[] = {
        {"simulate", [&] { return RunGobble("simulate --frames 30 --data-dir " + Data(), true); }},
        {"window", [&] { return RunWindowed("--autoplay --exit-after 0.5 --data-dir " + Data()); }},
    };
    for (const Case& c : cases) {
        if (c.name == "window" && !HaveDisplay() && !HaveXvfb()) {
            ADD_FAILURE() << "the window launch needs a display or xvfb-run (tools/setup)";
            continue;
        }
        fs::remove_all(dir / "data");
        testing::RunResult r = c.run();
        ASSERT_EQ(r.exitCode, 0) << c.name << "\n" << r.out;
        SqlitePreferenceStore prefs(dir / "data");
        EXPECT_EQ(prefs.GetInt("SessionNumber", 0), 2) << c.name;
        EXPECT_EQ(Count("Session:1:Played"), 1) << c.name;
        EXPECT_EQ(Count("Session:2:Played"), 0) << c.name;
    }
}

// `--scene N` plays level N: the level number shown is N, unless the save is on that scene
// itself (a later lap keeps its own number). Nothing of it is stored until the level is won.
TEST_F(LaunchTest, AChosenSceneShowsItsOwnLevelNumber) {
    struct Case {
        int storedScene, storedLevel;  // 0: a fresh save
        int scene, shown;
    } cases[] = {
        {0, 0, 3, 3},
        {0, 0, 1, 1},
        {4, 10, 4, 10},  // the save's own scene, on its second lap
        {4, 10, 6, 6},
    };
    for (const Case& c : cases) {
        StartSave(c.storedScene, c.storedLevel);
        testing::RunResult r = RunGobble("simulate --frames 30 --scene " + std::to_string(c.scene) +
                                         " --data-dir " + Data());
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(nlohmann::json::parse(r.out)["level"], c.shown) << c.scene;
        SqlitePreferenceStore prefs(dir / "data");
        EXPECT_EQ(prefs.GetInt("NewLevel", 0), c.storedLevel) << "the save keeps its own";
    }
}

// Winning a level chosen with --scene stores the next level only when that takes the save
// forward: a look at an earlier level keeps the save where its player had got to.
TEST_F(LaunchTest, WinningAChosenEarlierLevelKeepsTheSavesProgress) {
    struct Case {
        int storedScene, storedLevel;  // 0: a fresh save
        int keptScene, keptLevel;      // what the save holds after level 1 is won
    } cases[] = {
        {0, 0, 2, 2},    // a fresh save goes on to level 2
        {1, 1, 2, 2},    // the save's own scene
        {5, 5, 5, 5},    // further along: kept
        {4, 10, 4, 10},  // on its second lap: kept
        {2, 2, 2, 2},    // level 2 is where the win leads anyway
    };
    for (const Case& c : cases) {
        StartSave(c.storedScene, c.storedLevel);
        testing::RunResult r =
            RunGobble("simulate --scene 1 --bot --seconds 40 --data-dir " + Data());
        ASSERT_EQ(r.exitCode, 0) << r.out;
        ASSERT_EQ(nlohmann::json::parse(r.out)["outcome"], "complete") << r.out;
        SqlitePreferenceStore prefs(dir / "data");
        EXPECT_EQ(prefs.GetInt("CurrentLevel", 0), c.keptScene) << c.storedLevel;
        EXPECT_EQ(prefs.GetInt("NewLevel", 0), c.keptLevel) << c.storedLevel;
    }
}

// A launch that ends before its first frame opened no session and closes none.
TEST_F(LaunchTest, NoFrameNoSession) {
#ifndef GOBBLE_HAS_DESKTOP
    GTEST_SKIP() << "this build has no desktop player to launch";
#endif
    struct Case {
        std::string args, env;
        int exitCode;
    } cases[] = {
        {"simulate --frames 0 --data-dir " + Data(), "", 0},
        {"play --data-dir " + Data(), "-u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY=", 3},
    };
    for (const Case& c : cases) {
        testing::RunResult r = RunGobble(c.args, true, c.env);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        SqlitePreferenceStore prefs(dir / "data");
        EXPECT_FALSE(prefs.HasKey("SessionNumber")) << c.args;
        EXPECT_FALSE(prefs.HasKey("PreviousSessionEndTime")) << c.args;
        EXPECT_EQ(Count("Session:1:Played"), 0) << c.args;
    }
}

// "No display" has its own exit code, apart from bad usage (2), so that scripts fall back to a
// headless run on it alone.
TEST_F(LaunchTest, NoDisplayHasItsOwnExitCode) {
#ifndef GOBBLE_HAS_DESKTOP
    GTEST_SKIP() << "this build has no desktop player to launch";
#endif
    const std::string noDisplay = "-u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY=";
    EXPECT_EQ(RunGobble("play --data-dir " + Data(), false, noDisplay).exitCode, 3);
    EXPECT_EQ(RunGobble("play --bogus --data-dir " + Data(), false, noDisplay).exitCode, 2);
    EXPECT_EQ(RunGobble("play --scene 99 --data-dir " + Data(), false, noDisplay).exitCode, 2);
}

// A developer's simulate run without --data-dir leaves the player's save alone.
TEST_F(LaunchTest, SimulateWithoutDataDirTouchesNoSave) {
    const std::string home = (dir / "home").string(), xdg = (dir / "xdg").string();
    testing::RunResult r =
        RunGobble("simulate --frames 30", true, "HOME='" + home + "' XDG_DATA_HOME='" + xdg + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(fs::exists(xdg + "/gobble-run"));
    EXPECT_FALSE(fs::exists(home + "/.local/share/gobble-run"));
    // and a second run starts afresh: it is the first launch again
    testing::RunResult again =
        RunGobble("simulate --frames 30", true, "HOME='" + home + "' XDG_DATA_HOME='" + xdg + "'");
    EXPECT_NE(again.out.find("\"level\":1"), std::string::npos) << again.out;
}

// A --data-dir that names a file is a bad argument like any other: exit 2, one line.
TEST_F(LaunchTest, DataDirThatIsAFileIsBadUsage) {
    std::ofstream(dir / "file") << "x";
    for (const fs::path& path : {dir / "file", dir / "file" / "below"}) {
        testing::RunResult r =
            RunGobble("simulate --frames 1 --data-dir '" + path.string() + "'", true);
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    }
}

// The content is found from the executable's place, not the working directory: a copy laid out
// as `cmake --install` lays it out runs from anywhere.
TEST_F(LaunchTest, InstalledLayoutFindsItsContentFromAnyFolder) {
    fs::create_directories(dir / "prefix" / "bin");
    fs::create_directories(dir / "prefix" / "share" / "gobble-run");
    fs::copy_file(GOBBLE_BINARY, dir / "prefix" / "bin" / "gobble");
    fs::copy(fs::path(GOBBLE_SOURCE_DIR) / "content", dir / "prefix" / app::kInstalledContent,
             fs::copy_options::recursive);
    fs::create_directories(dir / "elsewhere");
    testing::RunResult r =
        RunGobble("simulate --bot --seconds 2", true, "", (dir / "elsewhere").string(),
                  (dir / "prefix" / "bin" / "gobble").string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("\"scene\":1"), std::string::npos) << r.out;
    // --content still wins
    testing::RunResult missing =
        RunGobble("simulate --frames 1 --content nowhere", true, "", (dir / "elsewhere").string(),
                  (dir / "prefix" / "bin" / "gobble").string());
    EXPECT_EQ(missing.exitCode, 2) << missing.out;
    EXPECT_NE(missing.out.find("nowhere"), std::string::npos) << missing.out;
}

// A level that fails to load is shown as its problems and the way out, not as an empty sky.
TEST_F(LaunchTest, LevelThatFailsToLoadShowsItsProblems) {
    fs::copy(fs::path(GOBBLE_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
    fs::path level = dir / "content" / "scenes" / "level_01.json";
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(level));
    doc["objects"][0]["name"] = 5;
    std::ofstream(level) << doc.dump();

    RegisterGameTypes();
    app::Options o;
    o.dataDir = (dir / "data").string();
    o.contentDir = (dir / "content").string();
    app::Launch launch;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(launch.Prepare(o, nullptr), 0);
    ASSERT_TRUE(launch.Start(0));  // the start scene, which goes on to level 1
    for (int i = 0; i < 5; ++i) launch.engine().Step(1.0f / 60);
    std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(terminal.find("level_01.json: /objects/0/name: expected a string"), std::string::npos)
        << terminal;

    std::string shown;
    for (const auto& obj : launch.engine().objects())
        if (auto* t = obj->GetComponent<UiText>(); t && obj->activeInHierarchy())
            shown += t->text + "\n";
    for (const char* part : {"could not be loaded", "level_01.json", "/objects/0/name",
                             "expected a string", "Close the window to quit", "gobble validate"})
        EXPECT_NE(shown.find(part), std::string::npos) << part << " in\n" << shown;
    launch.Quit();
}

}  // namespace
}  // namespace gobble
