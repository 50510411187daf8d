// `validate` on a file with a great many problems: the first few hundred are shown, then a count.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/cli.h"
#include "platform/content/content.h"
#include "platform/temp_dir.h"
#include "support/run_gobble.h"

namespace gobble {
namespace {

TEST(ValidateReport, ShowsTheFirstFewHundredProblemsThenACount) {
    testing::TempDir dir;
    const auto root = dir.path() / "content";
    std::filesystem::create_directories(root / "scenes");
    // 1000 distinct problems in a scene listed twice: each is found twice and listed once.
    std::string scene = R"({"objects": [)";
    const int n = 1000;
    for (int i = 0; i < n; ++i)
        scene += (i ? "," : "") + std::string(R"({"name": "o", "bogus": 1})");
    scene += "]}";
    testing::WriteFile(root / "scenes" / "a.json", scene);
    testing::WriteFile(root / "scenes.json", R"({"scenes": ["scenes/a.json", "scenes/a.json"]})");

    testing::RunResult r =
        testing::RunGobble("validate --content '" + root.string() + "' 2>/dev/null");
    EXPECT_EQ(r.exitCode, app::kExitUsage);
    std::istringstream in(r.out);
    int shown = 0;
    std::string line, last;
    while (std::getline(in, line)) {
        if (line.find("unknown key 'bogus'") != std::string::npos) ++shown;
        last = line;
    }
    EXPECT_EQ(shown, int(content::kMaxProblemsShown));
    EXPECT_EQ(last, "... and " + std::to_string(n - int(content::kMaxProblemsShown)) +
                        " more problems (the first " + std::to_string(content::kMaxProblemsShown) +
                        " are shown)");
    // Every problem is still counted, each once.
    EXPECT_EQ(content::ValidateFiles(root, {}).size(), size_t(n));
    EXPECT_EQ(content::ValidateFiles(root, {root / "scenes" / "a.json", root / "scenes" / "a.json"})
                  .size(),
              size_t(n));
}

}  // namespace
}  // namespace gobble
