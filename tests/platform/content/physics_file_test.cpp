// physics.json is read by the content loader, with every content file's limits and checks: a
// bad one is reported with file, place and reason, never stops the game and never blocks it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/content/content.h"
#include "platform/temp_dir.h"
#include "support/case_name.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;

// One state of physics.json. `make` gets the file's path and puts there whatever the case needs,
// or nothing; a plain function pointer suffices because the lambdas capture nothing.
struct PhysicsFileCase {
    const char* name;
    void (*make)(const fs::path& file);
    const char* expected;  // part of the one problem; empty: none
};

const PhysicsFileCase kCases[] = {
    {"Absent", [](const fs::path&) {}, ""},
    {"NumberBeyondDoubleRange",
     [](const fs::path& f) { testing::WriteFile(f, R"({"gravity": [0, 1e400, 0]})"); },
     "content/physics.json: invalid JSON: number overflow"},
    {"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
     "not a regular file"},
    {"Directory", [](const fs::path& f) { fs::create_directory(f); }, "not a regular file"},
    {"TooBig", [](const fs::path& f) { testing::WriteFile(f, std::string(5u << 20, ' ') + "{}"); },
     "file too big"},
    {"HugeGravity",
     [](const fs::path& f) { testing::WriteFile(f, R"({"gravity": [0, 3.4e38, 0]})"); },
     "content/physics.json: /gravity/1: gravity out of range"},
};

class PhysicsFile : public ::testing::TestWithParam<PhysicsFileCase> {};

TEST_P(PhysicsFile, IsReportedAndTheGameGoesOnWithTheDefaults) {
    testing::TempDir dir;
    const fs::path root = dir.path() / "content";
    fs::create_directories(root / "scenes");
    testing::WriteFile(root / "scenes.json", R"({"scenes": ["scenes/a.json"]})");
    testing::WriteFile(root / "scenes" / "a.json", R"({"objects": []})");
    // Comes after the directories exist and before Open; everything else in the content is valid.
    GetParam().make(root / "physics.json");

    std::vector<content::Problem> problems;
    auto c = content::Content::Open(root, problems);
    ASSERT_TRUE(c);  // the game starts
    // Holds for the bad files too: their problem is kept in `physicsProblems()`, apart from the
    // list given to Open.
    EXPECT_TRUE(problems.empty());
    const std::string expected = GetParam().expected;
    std::vector<content::Problem> validated = content::ValidateFiles(root, {});
    if (expected.empty()) {
        EXPECT_TRUE(c->physicsProblems().empty());
        EXPECT_TRUE(validated.empty());
    } else {
        // Asserted, since the next lines index the first element.
        ASSERT_EQ(c->physicsProblems().size(), 1u);
        EXPECT_NE(c->physicsProblems()[0].ToString().find(expected), std::string::npos)
            << c->physicsProblems()[0].ToString();
        // `validate` reports it too.
        ASSERT_EQ(validated.size(), 1u);
        EXPECT_EQ(validated[0].ToString(), c->physicsProblems()[0].ToString());
    }
    // Outside the branches, so an absent file and a rejected one must both leave these defaults;
    // the huge gravity must not show through.
    EXPECT_EQ(c->physics().layers, std::vector<std::string>{"Default"});
    EXPECT_FLOAT_EQ(c->physics().gravity.y, -9.81f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsFile, ::testing::ValuesIn(kCases), testing::CaseName());

}  // namespace
}  // namespace gobble
