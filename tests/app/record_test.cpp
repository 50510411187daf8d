// A run recorded in the window replays headless to the same end, and the trace of a headless
// run has a line for every frame that agrees with the summary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_gobble.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using testing::RunGobble;
using testing::RunResult;

class RecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gobble-record-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A fresh data directory for each run.
    std::string FreshData(const std::string& name) const {
        fs::create_directories(dir / name);
        return "'" + (dir / name).string() + "'";
    }
    fs::path dir;
};

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text after "# KEY" up to the end of its line in a recording's header.
std::string HeaderValue(const std::string& text, const std::string& key) {
    size_t at = text.find("# " + key);
    if (at == std::string::npos) return "";
    at += key.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
}

nlohmann::json LastLine(const std::string& out) {
    std::istringstream lines(out);
    std::string last;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) last = line;
    return nlohmann::json::parse(last, nullptr, false);
}

// Level 1 played by the autoplay through the finale in a window 1.5 times the reference size,
// so the recorded pixels are scaled down: the replay sees the same drags and ends the same.
TEST_F(RecordTest, RecordedWindowRunReplaysHeadlessToTheSameSummary) {
#ifndef GOBBLE_HAS_DESKTOP
    GTEST_SKIP() << "this build has no desktop player to record";
#endif
    if (!testing::HaveDisplay() && !testing::HaveXvfb())
        GTEST_SKIP() << "no display and no xvfb-run to open the window on";
    const fs::path recording = dir / "run.txt";
    RunResult play = testing::RunWindowed(
        "--scene 1 --autoplay --exit-after 32 --size 810x1440 "
        "--record '" +
        recording.string() + "' --data-dir " + FreshData("window"));
    ASSERT_EQ(play.exitCode, 0) << play.out;
    const std::string text = Read(recording);
    nlohmann::json window = nlohmann::json::parse(HeaderValue(text, "summary: "), nullptr, false);
    ASSERT_TRUE(window.is_object()) << text.substr(0, 2000);
    EXPECT_EQ(window["frames"], 1920);
    EXPECT_EQ(window["outcome"], "complete") << window.dump();
    EXPECT_GT(window["score"].get<int>(), 0) << window.dump();

    std::string replay = HeaderValue(text, "  gobble simulate ");
    ASSERT_NE(replay.find("--input FILE"), std::string::npos) << replay;
    replay.replace(replay.find("FILE"), 4, "'" + recording.string() + "'");
    RunResult sim = RunGobble("simulate " + replay + " --data-dir " + FreshData("replay"));
    ASSERT_EQ(sim.exitCode, 0) << sim.out;
    EXPECT_EQ(LastLine(sim.out), window);
}

// `play --trace` writes the trace `simulate --trace` does: the built-in player in a window of
// twice the reference size steps the same game as the headless bot, line for line.
TEST_F(RecordTest, PlayTraceIsTheSimulateTraceOfTheSameRun) {
#ifndef GOBBLE_HAS_DESKTOP
    GTEST_SKIP() << "this build has no desktop player";
#endif
    if (!testing::HaveDisplay() && !testing::HaveXvfb())
        GTEST_SKIP() << "no display and no xvfb-run to open the window on";
    const fs::path played = dir / "played.jsonl", simulated = dir / "simulated.jsonl";
    RunResult play =
        testing::RunWindowed("--scene 1 --autoplay --exit-after 3 --size 1080x1920 --trace '" +
                             played.string() + "' --data-dir " + FreshData("window"));
    ASSERT_EQ(play.exitCode, 0) << play.out;
    RunResult sim = RunGobble("simulate --scene 1 --bot --frames 180 --trace '" +
                              simulated.string() + "' --data-dir " + FreshData("headless"));
    ASSERT_EQ(sim.exitCode, 0) << sim.out;
    auto frames = [](const fs::path& file) {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"at\"") == std::string::npos) lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> a = frames(played), b = frames(simulated);
    ASSERT_EQ(a.size(), 180u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << i + 1;
}

TEST_F(RecordTest, TraceHasOneLinePerFrameAgreeingWithTheSummary) {
    const fs::path trace = dir / "trace.jsonl";
    RunResult sim = RunGobble("simulate --scene 1 --bot --frames 240 --trace '" + trace.string() +
                              "' --data-dir " + FreshData("data"));
    ASSERT_EQ(sim.exitCode, 0) << sim.out;
    nlohmann::json summary = LastLine(sim.out);
    std::ifstream in(trace);
    std::vector<nlohmann::json> frames;
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        if (!j.contains("at")) frames.push_back(j);
    }
    ASSERT_EQ(frames.size(), 240u);
    for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i]["frame"], i + 1);
    const nlohmann::json& last = frames.back();
    EXPECT_NEAR(last["time"].get<double>(), 4.0, 1e-4);
    EXPECT_EQ(last["scene"], 1);
    EXPECT_EQ(last["stackHeight"], summary["stackHeight"]);
    EXPECT_FLOAT_EQ(last["runner"][2].get<float>(), summary["runner"]["z"].get<float>());
    ASSERT_TRUE(last["camera"].is_object());
    EXPECT_EQ(last["camera"]["rotation"].size(), 3u);
    // Every frame of the run raises the pile's height, with the value the line shows.
    const nlohmann::json& raises = last["raises"];
    bool height = false;
    for (const auto& r : raises)
        if (r["channel"] == "StackHeight") height = r["payload"] == last["stackHeight"];
    EXPECT_TRUE(height) << last.dump();

    // The timeline: a header, then the frames in which food was collected, each with its pop.
    RunResult table = RunGobble("'" + trace.string() + "'", true, "", GOBBLE_SOURCE_DIR,
                                std::string(GOBBLE_SOURCE_DIR) + "/tools/reports/trace-timeline");
    ASSERT_EQ(table.exitCode, 0) << table.out;
    EXPECT_LT(table.out.find("frame      time  raised\n"), table.out.find('\n') + 1) << table.out;
    EXPECT_NE(table.out.find("\n        90     1.500  ItemCollected(1); pop"), std::string::npos)
        << table.out;
    EXPECT_EQ(table.out.find("StackHeight"), std::string::npos) << table.out;
}

// A short level (tests/fixtures/content/finale, cut by tools/content/make-finale-fixture: level 1
// cut down to 16 food items in a row and the finish at z = 16) run straight through: the finale's
// raises come in the order and at the times its steps give for a final multiplier of 2, the times
// counted from the frame in which the finish line was reached.
TEST_F(RecordTest, TracedFinaleShowsItsRaisesInOrderAndOnTime) {
    const fs::path script = dir / "straight.txt";
    std::ofstream(script) << "1 down 270 300\n2 move 271 300\n";  // one nudge, then held
    const fs::path trace = dir / "finale.jsonl";
    const std::string content = std::string(GOBBLE_SOURCE_DIR) + "/tests/fixtures/content/finale";
    RunResult sim = RunGobble("simulate --content '" + content + "' --scene 0 --input '" +
                              script.string() + "' --seconds 12 --trace '" + trace.string() +
                              "' --data-dir " + FreshData("data"));
    ASSERT_EQ(sim.exitCode, 0) << sim.out;
    EXPECT_EQ(LastLine(sim.out)["multiplier"], 2) << sim.out;

    const std::set<std::string> finale = {"ChangeCameraTarget", "OpenEaterMouth",
                                          "MultiplierImage",    "ReachedFinalMultiplier",
                                          "EaterMultiplier",    "LevelComplete"};
    struct Raise {
        std::string channel;
        nlohmann::json payload;
        double at;  // seconds after the finish line
    };
    std::vector<Raise> raised;
    double finish = -1;
    std::ifstream in(trace);
    for (std::string text; std::getline(in, text);) {
        nlohmann::json line = nlohmann::json::parse(text);
        for (const auto& r : line["raises"]) {
            if (!finale.count(r["channel"])) continue;
            if (finish < 0) finish = line["time"].get<double>();
            raised.push_back({r["channel"], r["payload"], line["time"].get<double>() - finish});
        }
    }
    const std::vector<Raise> expected = {
        {"ChangeCameraTarget", "Food15", 0.0},  // the top item
        {"OpenEaterMouth", 1, 0.0},
        {"OpenEaterMouth", 2, 0.7},  // mouth 1 keeps 14 items, the other 2 go on
        {"MultiplierImage", 1, 0.7},
        {"ReachedFinalMultiplier", nullptr, 0.7},
        {"MultiplierImage", 2, 0.7},
        {"EaterMultiplier", 1, 1.7},
        {"EaterMultiplier", 2, 1.7},
        {"LevelComplete", nullptr, 7.7},  // once for each mouth eating
        {"LevelComplete", nullptr, 7.7},
    };
    ASSERT_EQ(raised.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(raised[i].channel, expected[i].channel) << i;
        EXPECT_EQ(raised[i].payload, expected[i].payload) << i << " " << raised[i].channel;
        // A wait resumes on the first frame at or after its time.
        EXPECT_GE(raised[i].at, expected[i].at - 1e-3) << i << " " << raised[i].channel;
        EXPECT_LT(raised[i].at, expected[i].at + 1.0 / 60 + 1e-3) << i << " " << raised[i].channel;
    }

    // The timeline shows the step that found the final mouth as one row.
    RunResult table = RunGobble(
        "--only OpenEaterMouth --only MultiplierImage --only "
        "ReachedFinalMultiplier '" +
            trace.string() + "'",
        true, "", GOBBLE_SOURCE_DIR,
        std::string(GOBBLE_SOURCE_DIR) + "/tools/reports/trace-timeline");
    EXPECT_NE(table.out.find("  OpenEaterMouth(2); MultiplierImage(1); ReachedFinalMultiplier(); "
                             "MultiplierImage(2); pop;"),
              std::string::npos)
        << table.out;
}

TEST_F(RecordTest, UnwritableFilesAreRefused) {
    const std::string nowhere = "'" + (dir / "missing" / "x").string() + "'";
    struct Case {
        std::string args;
        std::string says;
    } cases[] = {
        {"simulate --frames 5 --trace " + nowhere + " --data-dir " + FreshData("a"),
         "cannot write the trace"},
        {"play --record " + nowhere + " --data-dir " + FreshData("b"),
         "cannot write the recording"},
        {"play --pile 5 --record " + (dir / "r.txt").string(), "without --pile"},
    };
    for (const Case& c : cases) {
#ifndef GOBBLE_HAS_DESKTOP
        if (c.args.rfind("play ", 0) == 0) continue;  // no desktop player in this build
#endif
        RunResult r = RunGobble(c.args, true, "DISPLAY= WAYLAND_DISPLAY=");
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace gobble
