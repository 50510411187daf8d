// One game per data dir: a second launch on a data dir in use says so and exits with its own code.
#include "platform/storage/instance_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/cli.h"
#include "platform/temp_dir.h"
#include "support/run_gobble.h"

namespace gobble {
namespace {

using testing::TempDir;

TEST(InstanceLock, OneHolderAtATimeAndFreedWhenReleased) {
    TempDir dir;
    {
        InstanceLock first(dir.path());
        ASSERT_EQ(first.state(), InstanceLock::State::Held);
        InstanceLock second(dir.path());
        EXPECT_EQ(second.state(), InstanceLock::State::Busy);
    }
    InstanceLock later(dir.path());
    EXPECT_EQ(later.state(), InstanceLock::State::Held);
}

TEST(InstanceLock, SecondGameOnTheSameDataDirExitsWithItsOwnCode) {
    TempDir dir;
    const std::string args = "simulate --frames 5 --data-dir '" + dir.path().string() + "'";
    {
        InstanceLock running(dir.path());  // stands for a game that is running
        ASSERT_EQ(running.state(), InstanceLock::State::Held);
        testing::RunResult r = testing::RunGobble(args, true);
        EXPECT_EQ(r.exitCode, app::kExitBusy) << r.out;
        EXPECT_NE(r.out.find("another gobble is already running"), std::string::npos) << r.out;
        // It touched nothing of the running game's save.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.db"));
    }
    EXPECT_EQ(testing::RunGobble(args).exitCode, app::kExitOk);
}

}  // namespace
}  // namespace gobble
