/*
 * Checks how the play command's arguments are read, without starting a game. ParsePlayArgs fills
 * the command, hands back words it does not know in their order, and on a bad value returns false
 * with a message. RunPlayCommand turns a leftover word it cannot use into exit code 2.
 */
#include <gtest/gtest.h>

#include "desktop/desktop.h"

namespace gobble::desktop {
namespace {

TEST(PlayArgs, ReadsThePlayersFlagsAndLeavesTheRest) {
    PlayCommand cmd;
    std::vector<std::string> rest;
    std::string error;
    ASSERT_TRUE(ParsePlayArgs({"--scene", "1", "--size", "720x1280", "--autoplay", "--screenshot",
                               "shots", "--exit-after", "2.5", "--benchmark-frames", "300",
                               "--demo-scene", "--pile", "200", "--content", "c", "--overview"},
                              cmd, rest, error))
        << error;
    EXPECT_EQ(cmd.options.width, 720);
    EXPECT_EQ(cmd.options.height, 1280);
    EXPECT_TRUE(cmd.options.autoplay);
    EXPECT_EQ(cmd.options.screenshotDir, "shots");
    EXPECT_FLOAT_EQ(cmd.options.exitAfter, 2.5f);
    EXPECT_EQ(cmd.options.benchmarkFrames, 300);
    EXPECT_TRUE(cmd.demoScene);
    EXPECT_EQ(cmd.pile, 200);
    EXPECT_EQ(cmd.options.contentDir, "c");
    EXPECT_TRUE(cmd.options.overview);
    // Both the unknown flag and its value are passed on, since the parser cannot tell that 1
    // belongs to --scene.
    EXPECT_EQ(rest, (std::vector<std::string>{"--scene", "1"}));
}

TEST(PlayArgs, RejectsBadValues) {
    // Covers missing values, wrong forms and numbers out of range. "nan" needs its own care: it
    // compares false with any bound, so a test for less than zero would let it through.
    const std::vector<std::vector<std::string>> bad = {
        {"--size", "540"},       {"--size", "10x10"},           {"--size", "540x-960"},
        {"--size", "axb"},       {"--exit-after", "soon"},      {"--exit-after", "-1"},
        {"--exit-after", "nan"}, {"--benchmark-frames", "1.5"}, {"--pile", "-3"},
        {"--screenshot"},        {"--pile", "99999999"},
    };
    for (const auto& args : bad) {
        // Fresh for each case, so an error text cannot be left over from the one before.
        PlayCommand cmd;
        std::vector<std::string> rest;
        std::string error;
        EXPECT_FALSE(ParsePlayArgs(args, cmd, rest, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(PlayArgs, UnknownWordIsAUsageError) {
    Engine engine;
    // Capture has to begin before the command runs; GetCapturedStderr ends it and returns the
    // text.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunPlayCommand(engine, {"--fullscreen"}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--fullscreen"), std::string::npos);
}

}  // namespace
}  // namespace gobble::desktop
