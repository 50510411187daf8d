// The headless command line, run as a player's machine would run it: a real data directory,
// the shipped content, the real executable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/storage/sqlite_preference_store.h"
#include "support/run_gobble.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;

using testing::RunGobble;
using testing::RunResult;

// Runs the gobble executable in a data directory of its own for each test and judges it by what it
// leaves behind: the exit code, the JSON summary on the last line of output, the analytics file
// and the stored preferences. A test builds a command line, passes it to RunGobble and reads the
// summary with LastLine. Several tests then open the same directory themselves, to plant progress
// before a second run or to check what a run stored.
nlohmann::json LastLine(const std::string& out) {
    size_t end = out.find_last_not_of('\n');
    size_t start = out.rfind('\n', end);
    // Takes the text between the newline before the last line and its final character. For
    // "a\n{}\n", end is 3 and start is 1, so two characters from index 2 give "{}". With no
    // earlier newline the line starts at 0.
    std::string line = out.substr(start == std::string::npos ? 0 : start + 1,
                                  end - (start == std::string::npos ? 0 : start + 1) + 1);
    // With exceptions off, text that is not JSON comes back as a discarded value instead of
    // throwing.
    return nlohmann::json::parse(line, nullptr, false);
}

// Reads one JSON event per line, in file order. A missing file gives an empty list, while a
// malformed line throws and so fails the test.
std::vector<nlohmann::json> ReadAnalytics(const fs::path& dir) {
    std::vector<nlohmann::json> events;
    std::ifstream in(dir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

// Events without a "name" count as having an empty one, so they never match the names asked for
// here.
int CountNamed(const std::vector<nlohmann::json>& events, const std::string& name) {
    int n = 0;
    for (const auto& e : events) n += e.value("name", "") == name;
    return n;
}

// The process id and test name in the path keep tests running at the same time apart. The
// directory is cleared before use as well as after, because a run that was cut short could have
// left one with the same name.
class SimulateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gobble-simulate-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SimulateTest, SecondLaunchResumesTheStoredLevelAndSessionsAreCounted) {
    RunResult first = RunGobble("simulate --frames 30 --data-dir '" + dir.string() + "'");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    nlohmann::json s1 = LastLine(first.out);
    ASSERT_FALSE(s1.is_discarded()) << first.out;
    EXPECT_EQ(s1["scene"], 1);  // the start scene hands over to the first level
    EXPECT_EQ(s1["level"], 1);
    EXPECT_EQ(s1["outcome"], "running");
    EXPECT_EQ(s1["multiplier"], 0);  // no finale ran
    for (const char* key : {"frames", "stackHeight", "score", "runner"})
        EXPECT_TRUE(s1.contains(key)) << key;

    {  // as if the first level had been won
        SqlitePreferenceStore prefs(dir);
        prefs.SetInt("CurrentLevel", 2);
        prefs.SetInt("NewLevel", 2);
        prefs.Save();
        prefs.Flush();
    }
    RunResult second = RunGobble("simulate --frames 30 --data-dir '" + dir.string() + "'");
    ASSERT_EQ(second.exitCode, 0) << second.out;
    nlohmann::json s2 = LastLine(second.out);
    EXPECT_EQ(s2["scene"], 2);
    EXPECT_EQ(s2["level"], 2);

    auto events = ReadAnalytics(dir);
    EXPECT_EQ(CountNamed(events, "GameLaunched"), 1);
    EXPECT_EQ(CountNamed(events, "Session:1:Played"), 1);
    EXPECT_EQ(CountNamed(events, "Session:2:Started"), 1);
    EXPECT_EQ(CountNamed(events, "Session:2:Played"), 1);
}

TEST_F(SimulateTest, WeavingDragCollectsFoodOnLevelOne) {
    RunResult r = RunGobble(
        "simulate --scene 1 --seconds 12 --input content/inputs/weave.txt "
        "--data-dir '" +
        dir.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    nlohmann::json s = LastLine(r.out);
    EXPECT_EQ(s["scene"], 1);
    // The exact pile depends on tuning and level content, so the test asks only that some food was
    // collected and that the runner moved forward.
    EXPECT_GT(s["stackHeight"].get<int>(), 0) << s.dump();
    EXPECT_GT(s["runner"]["z"].get<double>(), 1.0) << s.dump();
}

TEST_F(SimulateTest, BotPlaysLevelOneToItsCompletionAndTheNextLevelIsStored) {
    RunResult r =
        RunGobble("simulate --scene 1 --bot --seconds 60 --data-dir '" + dir.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    nlohmann::json s = LastLine(r.out);
    EXPECT_EQ(s["outcome"], "complete") << s.dump();
    EXPECT_GE(s["multiplier"].get<int>(), 1) << s.dump();
    EXPECT_GT(s["score"].get<int>(), 0) << s.dump();
    SqlitePreferenceStore prefs(dir);
    EXPECT_EQ(prefs.GetInt("CurrentLevel", 0), 2);
    EXPECT_EQ(prefs.GetInt("NewLevel", 0), 2);
    // The summary's score must be the stored one, not a separate count.
    EXPECT_EQ(prefs.GetInt("score", 0), s["score"].get<int>());
    auto events = ReadAnalytics(dir);
    int completes = 0;
    for (const auto& e : events) completes += e.value("status", "") == "complete";
    // Exactly one, so a completion that is reported twice fails as well.
    EXPECT_EQ(completes, 1);
}

TEST_F(SimulateTest, BotCollectsFoodAndRunsRepeatably) {
    // Both runs share the directory, so the second starts with what the first stored. Naming the
    // scene keeps that progress from choosing another level.
    std::string args = "simulate --scene 1 --bot --seconds 8 --data-dir '" + dir.string() + "'";
    RunResult a = RunGobble(args);
    RunResult b = RunGobble(args);
    ASSERT_EQ(a.exitCode, 0) << a.out;
    nlohmann::json sa = LastLine(a.out), sb = LastLine(b.out);
    EXPECT_GT(sa["stackHeight"].get<int>(), 0) << sa.dump();
    // The whole runner object is compared with no tolerance, so a run must repeat exactly, not
    // just closely.
    EXPECT_EQ(sa["runner"], sb["runner"]);
    EXPECT_EQ(sa["stackHeight"], sb["stackHeight"]);
}

// A script's commands replay what the player did around the run: the weave of level 1 reaches
// the finish and the LEVEL COMPLETE screen by frame 1800; its NEXT LEVEL button is "Next".
TEST_F(SimulateTest, ScriptCommandsPressHudButtonsAndBeginTheLevelAgain) {
    // The script is read whole and commands are appended straight after it, so weave.txt has to
    // end in a newline for them to start on their own line.
    std::ifstream weave(std::string(GOBBLE_SOURCE_DIR) + "/content/inputs/weave.txt");
    const std::string drag((std::istreambuf_iterator<char>(weave)), {});
    struct Case {
        const char* name;
        std::string script;
        // The scene expected when the run ends, 100 frames after the commands given at 2100.
        int scene;
        bool nearStart;         // the runner is back near the start of the track
        const char* complaint;  // on stderr, or ""
    } cases[] = {
        {"next level", drag + "2100 press Next\n", 2, true, ""},
        {"press before the button shows", "1 down 270 300\n30 press Next\n40 move 280 300\n", 1,
         false, "frame 30: no button \"Next\" is shown to press"},
        {"pause menu restart", drag + "2100 pause\n2100 resume\n2100 restart\n", 1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path input = dir / "input.txt";
        std::ofstream(input) << c.script;
        // A data directory for each case, so progress stored by one does not reach the next.
        fs::create_directories(dir / c.name);
        // The last argument adds stderr to the output, where the complaint is looked for. A press
        // that finds no button is only reported: the exit code stays 0 and the run goes on.
        RunResult r = RunGobble("simulate --scene 1 --frames 2200 --input '" + input.string() +
                                    "' --data-dir '" + (dir / c.name).string() + "'",
                                true);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        nlohmann::json s = LastLine(r.out);
        EXPECT_EQ(s["scene"], c.scene) << s.dump();
        // Checked in both directions: a restarted or new level must have the runner below z = 5,
        // and the early press must leave it at 5 or beyond.
        EXPECT_EQ(s["runner"]["z"].get<double>() < 5, c.nearStart) << s.dump();
        if (*c.complaint)
            EXPECT_NE(r.out.find(c.complaint), std::string::npos) << r.out;
        else
            EXPECT_EQ(r.out.find("gobble:"), std::string::npos) << r.out;
    }
}

// A recording's header says how it was played: what the command line leaves out is taken from
// it, and said; what the command line gives wins.
TEST_F(SimulateTest, ARecordingsHeaderFillsWhatTheCommandLineLeavesOut) {
    const fs::path input = dir / "rec.txt";
    std::ofstream(input) << "# gobble recording\n# scene: 2\n# seed: 7\n# frame time: 0.02\n"
                            "# frames: 300\n1 down 270 300\n200 move 300 300\n";
    const std::string in = "simulate --input '" + input.string() + "'";
    const std::string spelled = " --scene 2 --seed 7 --dt 0.02 --frames 300";
    struct Case {
        std::string args, summaryAs, note;
    } cases[] = {
        {"", spelled, "from the recording's header: scene 2, seed 7, frame time 0.02, 300 frames"},
        {" --scene 1 --frames 40 --dt 0.02", " --scene 1 --seed 7 --dt 0.02 --frames 40",
         "from the recording's header: seed 7\n"},
        {" --scene 2 --seconds 6 --seed 7 --dt 0.02", spelled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = RunGobble(in + c.args, true);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        RunResult expected = RunGobble(in + c.summaryAs);
        EXPECT_EQ(LastLine(r.out), LastLine(expected.out));
        if (c.note.empty())
            EXPECT_EQ(r.out.find("gobble:"), std::string::npos) << r.out;
        else
            EXPECT_NE(r.out.find(input.string() + ": " + c.note), std::string::npos) << r.out;
    }
}

// Ctrl-C or SIGTERM ends a run at the next frame: its temporary data folder goes with it, and
// the exit code is the signal's.
TEST_F(SimulateTest, AStoppedRunLeavesNoTemporaryFolder) {
    for (const char* signal : {"INT", "TERM"}) {
        SCOPED_TRACE(signal);
        const fs::path tmp = dir / signal;
        fs::create_directories(tmp);
        // The shell waits for the run to open its folder, then stops it.
        const fs::path script = dir / "stop.sh";
        std::ofstream(script) << "\"$1\" simulate --bot --seconds 100000 & pid=$!\n"
                                 "for i in $(seq 200); do ls \"$TMPDIR\" | grep -q . && break; "
                                 "sleep 0.05; done\n"
                                 "kill -"
                              << signal << " $pid\nwait $pid\n";
        RunResult r = RunGobble("'" + script.string() + "' '" GOBBLE_BINARY "'", true,
                                "TMPDIR='" + tmp.string() + "'", GOBBLE_SOURCE_DIR, "/bin/sh");
        EXPECT_EQ(r.exitCode, std::string(signal) == "INT" ? 130 : 143) << r.out;
        EXPECT_NE(r.out.find(std::string("stopped by SIG") + signal), std::string::npos) << r.out;
        EXPECT_TRUE(fs::is_empty(tmp))
            << "left in the temporary folder: " << fs::directory_iterator(tmp)->path();
    }
}

TEST_F(SimulateTest, BadInputFileNamesTheLine) {
    fs::path input = dir / "bad.txt";
    // The first line is valid, so the 2 in the message shows that lines are counted from 1 and
    // that the error belongs to the second.
    std::ofstream(input) << "1 down 10 10\n2 jump\n";
    RunResult r = RunGobble(
        "simulate --input '" + input.string() + "' --data-dir '" + dir.string() + "'", true);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("bad.txt:2:"), std::string::npos) << r.out;
}

TEST_F(SimulateTest, ValidateReportsProblemsWithExitTwo) {
    fs::path scene = dir / "broken.json";
    // Well-formed JSON with a number where a name belongs, so the refusal comes from checking the
    // scene, not from parsing the text.
    std::ofstream(scene) << R"({"objects": [{"name": 5}]})";
    RunResult bad = RunGobble("validate '" + scene.string() + "' --content content");
    EXPECT_EQ(bad.exitCode, 2);
    RunResult good = RunGobble("validate content/scenes/level_01.json");
    EXPECT_EQ(good.exitCode, 0) << good.out;
}

}  // namespace
}  // namespace gobble

namespace gobble {
namespace {

// The finale pays its bonus about 7 s before the level-complete panel. Quit in between (here,
// the run ends at 26 s and quits), the level and its bonus are kept together: the next launch
// goes on at the next level and does not pay level 1 again.
TEST_F(SimulateTest, QuitDuringTheFinaleKeepsTheLevelWithItsBonus) {
    RunResult run =
        RunGobble("simulate --scene 1 --bot --seconds 26 --data-dir '" + dir.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    nlohmann::json s = LastLine(run.out);
    ASSERT_EQ(s["multiplier"], 3) << run.out;       // the bonus was paid...
    ASSERT_EQ(s["outcome"], "running") << run.out;  // ...and the panel was still to come
    {
        SqlitePreferenceStore prefs(dir);
        EXPECT_EQ(prefs.GetInt("score", 0), 147);
        EXPECT_EQ(prefs.GetInt("CurrentLevel", 1), 2);
        EXPECT_EQ(prefs.GetInt("NewLevel", 1), 2);
    }
    RunResult next = RunGobble("simulate --frames 30 --data-dir '" + dir.string() + "'");
    nlohmann::json n = LastLine(next.out);
    EXPECT_EQ(n["scene"], 2) << next.out;
    EXPECT_EQ(n["score"], 147) << next.out;
}

// A drag of the greatest distance a script allows throws the runner off the world in one
// frame, past the bounds that end a run: the run ends as a fall off the track does.
TEST_F(SimulateTest, ARunnerThrownOutOfTheWorldEndsTheRun) {
    const fs::path script = dir / "throw.txt";
    std::ofstream(script) << "10 down 270 400\n11 move 100000 400\n12 up\n";
    RunResult run = RunGobble("simulate --scene 1 --seconds 20 --input '" + script.string() +
                              "' --data-dir '" + dir.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    nlohmann::json s = LastLine(run.out);
    EXPECT_EQ(s["outcome"], "failed") << run.out;
}

}  // namespace
}  // namespace gobble
