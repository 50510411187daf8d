#include <gtest/gtest.h>

#include "app/cli.h"

namespace gobble::app {
namespace {

TEST(CliTest, ParsesSimulateOptions) {
    auto r = Parse({"simulate", "--scene", "1", "--frames", "120", "--dt", "0.02", "--input",
                    "in.txt", "--data-dir", "d", "--seed", "9"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->command, Command::Simulate);
    EXPECT_EQ(*r.options->scene, 1);
    EXPECT_EQ(*r.options->frames, 120);
    EXPECT_DOUBLE_EQ(r.options->dt, 0.02);
    EXPECT_EQ(*r.options->inputFile, "in.txt");
    EXPECT_EQ(*r.options->dataDir, "d");
    EXPECT_EQ(r.options->seed, 9u);
}

TEST(CliTest, BadUsageIsReported) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    } cases[] = {
        {{"jump"}, "unknown command"},
        {{"simulate", "--frames"}, "--frames needs"},
        {{"simulate", "--frames", "10", "--seconds", "2"}, "not both"},
        {{"simulate", "--dt", "0"}, "--dt needs"},
        {{"simulate", "--scene", "-1"}, "--scene needs"},
        {{"simulate", "--autoplay"}, "unknown option"},
        {{"validate"}, "validate needs files"},
        // A run that would never end: more frames than --frames allows.
        {{"simulate", "--seconds", "100000", "--dt", "0.000001"}, "too many frames"},
        {{"simulate", "--dt", "0.00000001"}, "too many frames"},
    };
    for (const auto& c : cases) {
        auto r = Parse(c.args);
        EXPECT_FALSE(r.options) << c.fragment;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

TEST(CliTest, HelpForEachCommand) {
    auto r = Parse({"simulate", "--help"});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->command, Command::Help);
    EXPECT_EQ(r.options->helpFor, Command::Simulate);
    EXPECT_NE(HelpText(Command::Simulate).find("--input FILE"), std::string::npos);
    EXPECT_EQ(Parse({}).options->command, Command::Play);
    auto play = Parse({"play", "--scene", "2", "--autoplay", "--exit-after", "3"});
    ASSERT_TRUE(play.options);
    EXPECT_EQ(*play.options->scene, 2);
    EXPECT_EQ(play.options->playArgs,
              (std::vector<std::string>{"--autoplay", "--exit-after", "3"}));
}

}  // namespace
}  // namespace gobble::app
