// `play --watch` for level designers: a changed content file reloads the level from its
// start, and a broken change keeps the level that runs and says what is wrong, until the file
// is fixed. First through the launch's own reload, headless; then the real executable in a
// window, with its files changed under it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/launch.h"
#include "game_types.h"
#include "platform/content/content.h"
#include "platform/services.h"
#include "runner/player_controller.h"
#include "support/run_gobble.h"
#include "support/test_dir.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that can't be opened gives an empty string, so a missing log fails the later searches
// with a message instead of stopping the test here.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Looked up afresh on each call, because a reload builds the level's objects anew and an old
// pointer would dangle. Objects already marked for destruction are passed over. Callers use the
// result unchecked, so a level without a runner crashes the test.
const PlayerController* Runner(const Engine& engine) {
    for (const auto& o : engine.objects())
        if (auto* r = o->GetComponent<PlayerController>(); r && !o->destroyPending()) return r;
    return nullptr;
}

class WatchTest : public ::testing::Test {
  protected:
    // Works on a copy of the whole content tree, so the tests can overwrite the level without
    // touching the source tree.
    void SetUp() override {
        dir = testing::FreshTestDir("gobble-watch");
        fs::create_directories(dir / "data");
        fs::copy(fs::path(GOBBLE_SOURCE_DIR) / "content", dir / "content",
                 fs::copy_options::recursive);
        level = dir / "content" / "scenes" / "level_01.json";
        shipped = json::parse(ReadFile(level));
    }
    void TearDown() override { fs::remove_all(dir); }

    // Level 1 with the runner's speed set to `speed` (a number, or anything else).
    std::string WithSpeed(const json& speed) const {
        // Starts from the untouched shipped level each time, so edits don't add up: every variant
        // differs from it in this one field.
        json doc = shipped;
        for (json& o : doc["objects"])
            if (o.value("name", "") == "Player")
                for (json& c : o["components"])
                    if (c["type"] == "PlayerController") c["fields"]["playerForwardSpeed"] = speed;
        return doc.dump(1);
    }

    fs::path dir, level;
    json shipped;
};

// A finger that never lifts and moves on every sample, so it drags as well as presses: x goes 271,
// 272 up to 309, then drops to 270 on the 40th sample and climbs again.
struct Held : PointerInput {
    PointerState Sample() override {
        PointerState s;
        s.held = true;
        s.position = Vec2(270 + float(++frame % 40), 600);
        return s;
    }
    int frame = 0;
};

TEST_F(WatchTest, ASoundChangeReloadsTheLevelFromItsStartAndABrokenOneKeepsIt) {
    RegisterGameTypes();
    app::Options o;
    o.dataDir = (dir / "data").string();
    o.contentDir = (dir / "content").string();
    o.play.pile = 2;  // every level built starts with two items, a reloaded one too
    // Declared before the launch that is given its address, so it is destroyed after it.
    Held finger;
    app::Launch launch;
    ASSERT_EQ(launch.Prepare(o, &finger), 0);
    ASSERT_TRUE(launch.Start(1));
    Engine& engine = launch.engine();
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    // Without this, the later check for z near 0 would also pass for a runner that had never
    // moved.
    ASSERT_GT(Runner(engine)->playerMain->transform().position().z, 1.0f) << "the run is on";
    const int loads = engine.sceneLoadCount();

    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before the reload reads it.
    std::ofstream(level) << WithSpeed(0.95);
    EXPECT_TRUE(launch.ReloadContent().empty());
    EXPECT_EQ(engine.sceneLoadCount(), loads + 1);
    EXPECT_EQ(engine.activeSceneIndex(), 1) << "the same level";
    EXPECT_FLOAT_EQ(Runner(engine)->playerForwardSpeed, 0.95f) << "as the file now says";
    EXPECT_NEAR(Runner(engine)->playerMain->transform().position().z, 0.0f, 1e-3f)
        << "from its start";
    engine.Step(1.0f / 60);
    EXPECT_EQ(Runner(engine)->stack->transform().childCount(), 2) << "with its starting pile";
    // Another second of running takes the runner off its start, so a level wrongly restarted by
    // the next change would show in z.
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);
    const float z = Runner(engine)->playerMain->transform().position().z;

    // Still well-formed JSON, only of the wrong type for the field, so the problem can name the
    // field and not just the file.
    std::ofstream(level) << WithSpeed("fast");
    const std::vector<content::Problem> problems = launch.ReloadContent();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].file.find("level_01.json"), std::string::npos) << problems[0].file;
    EXPECT_NE(problems[0].pointer.find("playerForwardSpeed"), std::string::npos);
    EXPECT_NE(problems[0].reason.find("number"), std::string::npos) << problems[0].reason;
    EXPECT_EQ(engine.sceneLoadCount(), loads + 1) << "the level that runs is kept";
    EXPECT_FLOAT_EQ(Runner(engine)->playerForwardSpeed, 0.95f);
    EXPECT_FLOAT_EQ(Runner(engine)->playerMain->transform().position().z, z) << "and goes on";
    engine.Step(1.0f / 60);
    EXPECT_GT(Runner(engine)->playerMain->transform().position().z, z);

    std::ofstream(level) << WithSpeed(0.8);
    EXPECT_TRUE(launch.ReloadContent().empty());
    EXPECT_EQ(engine.sceneLoadCount(), loads + 2) << "fixing the file reloads";
    EXPECT_FLOAT_EQ(Runner(engine)->playerForwardSpeed, 0.8f);
    launch.Quit();
}

// The real program in a window: the files are changed while it plays, each step waiting for
// what the game says on stderr, and the window is closed (SIGTERM) once it has reloaded.
TEST_F(WatchTest, PlayWatchReloadsInTheWindowAndShowsABrokenChange) {
#ifndef GOBBLE_HAS_DESKTOP
    GTEST_SKIP() << "this build has no desktop player to watch with";
#endif
    if (!testing::HaveDisplay() && !testing::HaveXvfb()) GTEST_SKIP() << "no display, no Xvfb";
    // Both variants lie outside the content directory, so the game sees neither until the script
    // copies it in.
    std::ofstream(dir / "broken.json") << WithSpeed("fast");
    std::ofstream(dir / "good.json") << WithSpeed(0.9);
    const std::string q = "'" + dir.string() + "'";
    // Each step waits for a different phrase, since grep searches the whole log and a repeated one
    // would match at once. A wait gives up after about 600 polls of 0.1 s, a minute or so, kills
    // the game and leaves without printing its exit line. The last line reports the game's own
    // status: 0 if it closed in order, 143 if SIGTERM simply killed it.
    std::ofstream(dir / "designer.sh")
        << "cd " << q << "\n"
        << "LIBGL_ALWAYS_SOFTWARE=1 MESA_GL_VERSION_OVERRIDE=3.3 '" << GOBBLE_BINARY
        << "' play --watch --content content --scene 1 --autoplay --mute --exit-after 120 "
           "--data-dir data 2>log &\n"
        << "game=$!\n"
        << "wait_for() {\n"
        << "  i=0\n"
        << "  until grep -q \"$1\" log; do\n"
        << "    sleep 0.1; i=$((i+1))\n"
        << "    if [ $i -gt 600 ]; then echo \"never: $1\"; kill $game; exit 1; fi\n"
        << "  done\n"
        << "}\n"
        << "wait_for 'for changes'\n"
        << "cp broken.json content/scenes/level_01.json\n"
        << "wait_for 'plays on'\n"
        << "cp good.json content/scenes/level_01.json\n"
        << "wait_for 'starts again'\n"
        << "kill -TERM $game\n"
        << "wait $game\n"
        << "echo \"exit $?\"\n";
    const std::string script = "sh " + q + "/designer.sh";
    const std::string command =
        testing::HaveDisplay() ? script : "xvfb-run -a -s '-screen 0 540x960x24' " + script;
    FILE* p = popen(command.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[1024];
    // Reads until the script closes its output, so the log is complete when it is opened below.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    const std::string log = ReadFile(dir / "log");
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out << log;
    const size_t broken = log.find("the last good level plays on");
    // Tied to the shipped level's layout: the runner must stay the fourth object and its
    // controller the first component, or this path changes.
    const size_t where =
        log.find("level_01.json: /objects/3/components/0/fields/playerForwardSpeed");
    const size_t again = log.find("the level starts again");
    // These must stop the test, as npos is the largest size_t and a missing last message would
    // pass the order checks below.
    ASSERT_NE(broken, std::string::npos) << log;
    ASSERT_NE(where, std::string::npos) << log;
    ASSERT_NE(again, std::string::npos) << log;
    EXPECT_LT(broken, where);
    EXPECT_LT(where, again) << "the fix reloads after the broken change";
}

}  // namespace
}  // namespace gobble
