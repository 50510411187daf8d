// What the game finds in its data directory besides its own plain files: a lock file that is a
// link or a FIFO, SQLite's files or the analytics log as FIFOs. None may hang the game, turn the
// one-game-per-data-dir lock off, or go unsaid.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/cli.h"
#include "platform/storage/instance_lock.h"
#include "platform/storage/sqlite_preference_store.h"
#include "platform/temp_dir.h"
#include "support/case_name.h"
#include "support/run_gobble.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using testing::RunResult;
using testing::TempDir;

// `gobble ARGS` that cannot hang the suite: ended after 60 s (exit 124), which fails the test.
RunResult RunBounded(const std::string& args) {
    return testing::RunGobble("60 '" + std::string(GOBBLE_BINARY) + "' " + args, true, "",
                              GOBBLE_SOURCE_DIR, "timeout");
}

std::string DataDir(const TempDir& dir) {
    return " --data-dir '" + dir.path().string() + "'";
}

// ---- the instance lock ----

struct OddLock {
    const char* name;
    void (*make)(const fs::path& lock);
};

const OddLock kOddLocks[] = {
    {"DanglingLink", [](const fs::path& l) { fs::create_symlink("no/such/dir/lock", l); }},
    {"LinkLoop", [](const fs::path& l) { fs::create_symlink(l.filename(), l); }},
    {"Fifo", [](const fs::path& l) { ASSERT_EQ(mkfifo(l.c_str(), 0644), 0); }},
    {"LinkToAFile",
     [](const fs::path& l) {
         testing::WriteFile(l.parent_path() / "elsewhere", "keep me");
         fs::create_symlink("elsewhere", l);
     }},
};

class InstanceLockOnAnOddFile : public ::testing::TestWithParam<OddLock> {};

// Replaced by a fresh lock file (the name only: what a link led to is left alone), which keeps
// a second game out as a plain one does.
TEST_P(InstanceLockOnAnOddFile, IsReplacedAndStillKeepsASecondGameOut) {
    TempDir dir;
    const fs::path lock = dir.path() / InstanceLock::kFileName;
    GetParam().make(lock);
    InstanceLock first(dir.path());
    ASSERT_EQ(first.state(), InstanceLock::State::Held) << first.error();
    EXPECT_FALSE(first.replaced().empty());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
    InstanceLock second(dir.path());
    EXPECT_EQ(second.state(), InstanceLock::State::Busy);
    if (fs::exists(dir.path() / "elsewhere")) {
        EXPECT_EQ(testing::ReadFile(dir.path() / "elsewhere"), "keep me");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InstanceLockOnAnOddFile, ::testing::ValuesIn(kOddLocks),
                         testing::CaseName());

TEST(InstanceLockOnAnOddFile, TwoGamesOnALinkLoopDoNotShareTheSave) {
    TempDir dir;
    fs::create_symlink(InstanceLock::kFileName, dir.path() / InstanceLock::kFileName);
    RunResult first = RunBounded("simulate --frames 5" + DataDir(dir));
    ASSERT_EQ(first.exitCode, app::kExitOk) << first.out;
    EXPECT_NE(first.out.find("a loop of symbolic links; replaced it"), std::string::npos)
        << first.out;
    InstanceLock running(dir.path());  // stands for a game that is running
    ASSERT_EQ(running.state(), InstanceLock::State::Held);
    RunResult second = RunBounded("simulate --frames 5" + DataDir(dir));
    EXPECT_EQ(second.exitCode, app::kExitBusy) << second.out;
}

// A lock that cannot be taken at all: the game refuses to play and says what to remove.
TEST(InstanceLockOnAnOddFile, ADirectoryStopsTheGameWithWhatToRemove) {
    TempDir dir;
    fs::create_directory(dir.path() / InstanceLock::kFileName);
    RunResult r = RunBounded("simulate --frames 5" + DataDir(dir));
    EXPECT_EQ(r.exitCode, app::kExitBusy) << r.out;
    EXPECT_NE(r.out.find("cannot take the lock"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("remove " + (dir.path() / InstanceLock::kFileName).string()),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.db"));
}

// ---- the game's own files ----

struct OddDataFile {
    const char* name;
    const char* file;
    const char* said;
};

const OddDataFile kOddDataFiles[] = {
    {"JournalFifo", "prefs.db-journal", "prefs.db-journal was a FIFO"},
    {"WalFifo", "prefs.db-wal", "prefs.db-wal was a FIFO"},
    {"StoreFifo", "prefs.db", "it is a FIFO"},
    {"AnalyticsFifo", "analytics.jsonl", "analytics.jsonl is a FIFO"},
};

class DataDirWithAFifo : public ::testing::TestWithParam<OddDataFile> {};

TEST_P(DataDirWithAFifo, TheRunGoesOnAndSaysWhy) {
    TempDir dir;
    ASSERT_EQ(RunBounded("simulate --frames 5" + DataDir(dir)).exitCode, app::kExitOk);
    const fs::path file = dir.path() / GetParam().file;
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    RunResult r = RunBounded("simulate --scene 1 --bot --seconds 30" + DataDir(dir));
    EXPECT_EQ(r.exitCode, app::kExitOk) << r.out;
    EXPECT_NE(r.out.find(GetParam().said), std::string::npos) << r.out;
    // Progress is kept all the same.
    SqlitePreferenceStore prefs(dir.path());
    EXPECT_EQ(prefs.GetInt("CurrentLevel", 1), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataDirWithAFifo, ::testing::ValuesIn(kOddDataFiles),
                         testing::CaseName());

}  // namespace
}  // namespace gobble
