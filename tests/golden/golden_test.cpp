// The golden table: every shipped level under each input (none, the weaving input script, the
// built-in player) must end with the same `gobble simulate` summary line, byte for byte, as the
// one stored in tests/golden/summaries.txt. Optimisations prove themselves behaviour-neutral
// here.
//
// When content or game rules change on purpose, the stored lines change with them: rebuild and
// run `tools/checks/golden --update` (which rewrites tests/golden/summaries.txt from the built
// binary; `tools/checks/golden` alone shows the difference), then commit the table with the change.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gobble {
namespace {

namespace fs = std::filesystem;

struct GoldenCase {
    std::string args;
    std::string summary;
};

std::vector<GoldenCase> ReadTable() {
    std::vector<GoldenCase> cases;
    std::ifstream in(fs::path(GOBBLE_SOURCE_DIR) / "tests/golden/summaries.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        cases.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return cases;
}

std::string LastLineOf(const std::string& args, const fs::path& dataDir) {
    std::string cmd = std::string("cd '") + GOBBLE_SOURCE_DIR + "' && '" + GOBBLE_BINARY +
                      "' simulate " + args + " --data-dir '" + dataDir.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    size_t start = out.rfind('\n');
    return start == std::string::npos ? out : out.substr(start + 1);
}

TEST(GoldenSummaries, EveryShippedLevelAndInputEndsAsStored) {
    std::vector<GoldenCase> cases = ReadTable();
    ASSERT_GE(cases.size(), 10u) << "tests/golden/summaries.txt is missing or short";
    fs::path root = fs::temp_directory_path() / ("gobble-golden-" + std::to_string(::getpid()));
    for (size_t i = 0; i < cases.size(); ++i) {
        fs::path dir = root / std::to_string(i);
        fs::create_directories(dir);
        EXPECT_EQ(LastLineOf(cases[i].args, dir), cases[i].summary)
            << "gobble simulate " << cases[i].args
            << "\n(tools/checks/golden --update rewrites the table after a deliberate change)";
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace gobble
