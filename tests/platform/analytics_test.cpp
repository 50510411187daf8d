/*
 * Writes events through the JSON-lines reporter into a temporary directory and reads the file back
 * to check what reached the disk. A fake clock makes the time stamps predictable. The tests cover
 * the fields of an event, appending by a later reporter, a file left with a torn last line, and a
 * file that cannot be opened; the last one checks the time format alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/analytics/jsonl_analytics.h"
#include "platform/temp_dir.h"

namespace gobble {
namespace {

using testing::ReadFile;
using testing::TempDir;

std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::istringstream in(ReadFile(file));
    // Parsing throws on a blank or broken line, so a test that uses this helper also fails on a
    // malformed file.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(JsonlAnalytics, OneJsonObjectPerEventFlushedAtOnce) {
    TempDir dir;
    FakeClock clock(1'700'000'000);
    JsonlAnalytics a(dir.path(), clock);
    a.ProgressionEvent(ProgressionStatus::Start, "Level 1", 0);
    // Readable while the reporter is still open: every line is flushed when it is written.
    ASSERT_EQ(Lines(a.path()).size(), 1u);
    // The fake clock stands still between changes, so the four events below share one time:
    // 22:13:20 plus 61 s is 22:14:21.
    clock.now += 61;
    a.ProgressionEvent(ProgressionStatus::Complete, "Level 1", 0);
    a.ProgressionEvent(ProgressionStatus::Fail, "Level 2", 7);
    a.DesignEvent("Session:2:Started", 2);
    // The line break in the name must be written escaped; a raw one would split this event and
    // make the line count 6.
    a.DesignEvent("odd \"name\"\n\\ with\ttabs", 1.5f);

    auto lines = Lines(a.path());
    ASSERT_EQ(lines.size(), 5u);
    // Whole objects are compared, so an extra or missing key fails, while key order and spacing do
    // not matter.
    EXPECT_EQ(lines[0],
              nlohmann::json::parse(R"({"time":"2023-11-14T22:13:20Z","kind":"progression",
                                        "status":"start","name":"Level 1","score":0})"));
    EXPECT_EQ(lines[1]["time"], "2023-11-14T22:14:21Z");
    EXPECT_EQ(lines[1]["status"], "complete");
    EXPECT_EQ(lines[2]["status"], "fail");
    EXPECT_EQ(lines[2]["score"], 7);
    EXPECT_EQ(lines[3], nlohmann::json::parse(R"({"time":"2023-11-14T22:14:21Z","kind":"design",
                                        "name":"Session:2:Started","value":2.0})"));
    EXPECT_FALSE(lines[3].contains("status"));
    EXPECT_EQ(lines[4]["name"], "odd \"name\"\n\\ with\ttabs");
    EXPECT_EQ(lines[4]["value"], 1.5);
}

TEST(JsonlAnalytics, AppendsAcrossLaunches) {
    TempDir dir;
    FakeClock clock;
    // The temporary reporter is gone at the end of the statement, so the next one has to open the
    // existing file and keep its content.
    JsonlAnalytics(dir.path(), clock).DesignEvent("GameLaunched", 0);
    JsonlAnalytics(dir.path(), clock).DesignEvent("Session:1:Played", 30);
    auto lines = Lines(dir.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "GameLaunched");
    EXPECT_EQ(lines[1]["name"], "Session:1:Played");
}

TEST(JsonlAnalytics, TornLastLineIsEndedBeforeTheNextEvent) {
    // What a full disk or a kill mid-write leaves: a line cut short, no line break.
    TempDir dir;
    FakeClock clock;
    testing::WriteFile(dir.path() / "analytics.jsonl",
                       "{\"kind\":\"design\",\"name\":\"A\"}\n{\"kind\":\"desi");
    JsonlAnalytics(dir.path(), clock).DesignEvent("GameLaunched", 0);
    // Split by hand, since Lines would throw on the torn line.
    std::istringstream in(ReadFile(dir.path() / "analytics.jsonl"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    // The torn text stays as it was; it just gets its line break, so the new event is not glued to
    // it.
    EXPECT_EQ(lines[1], "{\"kind\":\"desi");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "GameLaunched");
    // A file that ends cleanly gets no blank line.
    JsonlAnalytics(dir.path(), clock).DesignEvent("Again", 0);
    EXPECT_EQ(ReadFile(dir.path() / "analytics.jsonl").find("\n\n"), std::string::npos);
}

TEST(JsonlAnalytics, UnwritableFileIsReportedAndEventsDropped) {
    TempDir dir;
    FakeClock clock;
    ::testing::internal::CaptureStderr();
    // The directory "missing" is not created, so the file cannot be opened. The capture starts
    // before this line because the report may come from the constructor or from the event.
    JsonlAnalytics a(dir.path() / "missing", clock);
    a.DesignEvent("GameLaunched", 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // One line for the failed open and the dropped event together.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("analytics.jsonl"), std::string::npos) << err;
}

TEST(IsoUtc, FormatsSecondsSince1970) {
    EXPECT_EQ(IsoUtc(0), "1970-01-01T00:00:00Z");
    // 2000 is divisible by 400, so it has a leap day although it is a century year.
    EXPECT_EQ(IsoUtc(951'782'400), "2000-02-29T00:00:00Z");
    EXPECT_EQ(IsoUtc(2'147'483'647), "2038-01-19T03:14:07Z");
}

}  // namespace
}  // namespace gobble
