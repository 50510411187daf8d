// `gobble validate` over paths: files, folders, or nothing for the whole content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/run_gobble.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using testing::RunGobble;

// Only the folder's own entries are counted, with no descent into subfolders, and each comparison
// adds 0 or 1. Expected counts taken from the shipped folders this way stay right when a scene or
// prefab file is added.
int JsonFilesIn(const fs::path& folder) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        n += entry.path().extension() == ".json";
    return n;
}

TEST(Validate, NoPathChecksTheWholeContentAndAFolderEveryFileInIt) {
    fs::path dir = fs::temp_directory_path() / ("gobble-validate-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The broken prefab written further down goes into this copy, so the source tree stays as it
    // was. The process id in the folder name keeps parallel runs apart.
    fs::copy(fs::path(GOBBLE_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
    const std::string content = "--content '" + (dir / "content").string() + "'";

    // An expected count covers the files in the folder plus any file named beside it, hence the +
    // 1 for scenes.json. A folder without .json files is a usage error with exit code 2, not an
    // empty success.
    struct Case {
        std::string args;
        int exitCode;
        std::string fragment;
    } good[] = {
        {"validate", 0, "ok: the content"},
        {"validate " + content, 0, "ok: the content"},
        {"validate content/scenes", 0,
         "ok: " + std::to_string(JsonFilesIn(fs::path(GOBBLE_SOURCE_DIR) / "content/scenes")) +
             " files"},
        {"validate content/prefabs content/scenes.json", 0,
         "ok: " + std::to_string(JsonFilesIn(fs::path(GOBBLE_SOURCE_DIR) / "content/prefabs") + 1) +
             " files"},
        {"validate content/inputs", 2, "no .json files"},
    };
    for (const Case& c : good) {
        testing::RunResult r = RunGobble(c.args, true);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << c.args << "\n" << r.out;
    }

    // One broken prefab: the whole content and its folder report it, the scenes folder not.
    std::ofstream(dir / "content" / "prefabs" / "kerbs.json") << R"({"name": 5})";
    // The temporary stream closed at the end of its statement, so the broken file is complete on
    // disk before the first run reads it.
    for (const std::string& args :
         {"validate " + content, "validate '" + (dir / "content" / "prefabs").string() + "'"}) {
        testing::RunResult r = RunGobble(args, true);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find("kerbs.json"), std::string::npos) << args << "\n" << r.out;
    }
    // The checks above are EXPECTs, so a failed one still reaches this cleanup.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gobble
