// `gobble report` as a level designer runs it: on a small fixture level with one hazard the
// losses show up at that hazard, and the same seed gives the same report byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_gobble.h"
#include "support/test_dir.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::RunGobble;

// z and height of the fixture's bar, which spans the whole track: no player can steer round
// it, so every pile taller than it loses its top there.
constexpr float kBarZ = 90;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testing::FreshTestDir("gobble-report");
        content = dir / "content";
        fs::copy(fs::path(GOBBLE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        // The fixture: level 1 (a food line down the middle, no hazards) with one bar across
        // the whole track, as the only level.
        json level = json::parse(ReadFile(content / "scenes" / "level_01.json"));
        level["objects"][0]["components"][0]["fields"]["totalScenes"] = 1;
        level["objects"].push_back(
            {{"name", "FixtureBar"},
             {"tag", "Obstacles"},
             {"layer", "Hazard"},
             {"transform", {{"position", {0, 1.2, kBarZ}}}},
             {"collider", {{"shape", "box"}, {"size", {14, 0.25, 0.3}}, {"isTrigger", true}}},
             {"mesh", {{"shape", "box"}, {"size", {14, 0.25, 0.3}}, {"color", "#8d5524"}}}});
        std::ofstream(content / "scenes" / "fixture.json") << level.dump();
        std::ofstream(content / "scenes.json")
            << json{{"scenes", {"scenes/start.json", "scenes/fixture.json"}}}.dump();
    }
    void TearDown() override { fs::remove_all(dir); }

    testing::RunResult Report(const std::string& out, const std::string& extra) {
        return RunGobble("report --content '" + content.string() + "' --out '" +
                             (dir / out).string() + "' " + extra,
                         true);
    }

    fs::path dir, content;
};

TEST_F(ReportTest, LossesAtTheFixturesOneHazardAreCountedWhereItStands) {
    const auto r = Report("out", "--runs 4 --seed 3");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("of 12 runs"), std::string::npos) << "progress is shown: " << r.out;
    const json report = json::parse(ReadFile(dir / "out" / "report.json"));
    ASSERT_EQ(report["levels"].size(), 1u);
    const json& level = report["levels"][0];
    ASSERT_EQ(level["skills"].size(), 3u);
    for (const auto& [skill, s] : level["skills"].items()) {
        SCOPED_TRACE(skill);
        int bar = 0;
        for (const json& c : s["lostByCause"]) {
            // The bar is the only hazard; anything else lost went by the sway or the edge.
            const std::string kind = c["kind"];
            EXPECT_TRUE(kind == "bar" || kind == "sway" || kind == "off the track") << kind;
            if (c["name"] == "FixtureBar") bar = c["items"];
        }
        EXPECT_GT(bar, 4 * 10) << "every run loses the top of its pile at the bar";
        // By place, the bar's losses fall in the steps just before and at the bar.
        const json& places = s["lostByPlace"];
        const size_t at = size_t(kBarZ / report["placeStep"].get<float>());
        EXPECT_GE(places[at - 1].get<int>() + places[at].get<int>(), bar);
        EXPECT_EQ(s["runs"], 4);
    }
    const std::string page = ReadFile(dir / "out" / "report.md");
    EXPECT_NE(page.find("FixtureBar (bar)"), std::string::npos) << page;
    EXPECT_NE(page.find("level_01.png"), std::string::npos);
    ASSERT_TRUE(fs::exists(dir / "out" / "level_01.png"));
    // The picture decodes and is no blank frame.
    EXPECT_EQ(std::system(("'" + std::string(GOBBLE_SOURCE_DIR) + "/tools/checks/png' '" +
                           (dir / "out" / "level_01.png").string() + "' >/dev/null")
                              .c_str()),
              0);
}

TEST_F(ReportTest, OneSeedGivesTheSameReportByteForByteWhateverTheWorkers) {
    ASSERT_EQ(Report("a", "--runs 3 --seed 11 --jobs 1").exitCode, 0);
    ASSERT_EQ(Report("b", "--runs 3 --seed 11 --jobs 3").exitCode, 0);
    ASSERT_EQ(Report("c", "--runs 3 --seed 12 --jobs 3").exitCode, 0);
    for (const char* file : {"report.md", "report.json", "level_01.png"}) {
        SCOPED_TRACE(file);
        const std::string a = ReadFile(dir / "a" / file);
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, ReadFile(dir / "b" / file));
    }
    EXPECT_NE(ReadFile(dir / "a" / "report.json"), ReadFile(dir / "c" / "report.json"))
        << "another seed plays other runs";
}

TEST_F(ReportTest, BadArgumentsAreRefusedWithAReason) {
    struct Case {
        std::string args, says;
    } cases[] = {
        {"report --runs 3", "--out"},
        {"report --out x --runs 0", "--runs"},
        {"report --out x --skills pro", "--skills"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = RunGobble(c.args, true);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace gobble
